#include "host/picked_folders.h"

#include <algorithm>

namespace vantor {

namespace {

// Whether path has every component of folder at its start and at least one more.
bool below(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return p != path.end();
}

}  // namespace

void PickedFolders::add(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(std::move(folder));
}

bool PickedFolders::holds(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  return std::any_of(folders_.begin(), folders_.end(), [&path](const std::filesystem::path& f) { return below(path, f); });
}

std::vector<std::filesystem::path> PickedFolders::folders() const {
  std::lock_guard lock(mutex_);
  return folders_;
}

}  // namespace vantor
