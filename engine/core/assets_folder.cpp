/*
 * Settles on an assets folder once, in the constructor, by testing candidates in order; the static
 * functions differ only in the candidates and hint they pass. A failed search does not throw until
 * dir() is called, so callers can test found() first.
 */
#include "engine/core/assets_folder.h"

#include <cstdlib>

#include "engine/core/error.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSetHint = "set VANTOR_ASSETS_DIR to the folder that holds meshes/ and icons/";
}  // namespace

AssetsFolder::AssetsFolder(std::vector<fs::path> candidates, std::string hint)
    : tried_(std::move(candidates)), hint_(std::move(hint)) {
  for (const fs::path& dir : tried_) {
    std::error_code ec;
    // The error_code overload makes an unreadable candidate count as a miss instead of throwing.
    if (fs::is_directory(dir / "meshes", ec)) {
      dir_ = dir;
      return;
    }
  }
}

AssetsFolder AssetsFolder::find() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("VANTOR_ASSETS_DIR"); env && *env)
    return AssetsFolder({env}, "check VANTOR_ASSETS_DIR, which names that folder");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return AssetsFolder({}, kSetHint);
  return besideExecutable(exe);
}

AssetsFolder AssetsFolder::besideExecutable(const fs::path& exe) {
  const fs::path bin = exe.parent_path();
  // For /opt/v/bin/app this tries /opt/v/bin/assets, then /opt/v/share/vantor/assets.
  return AssetsFolder({bin / "assets", bin.parent_path() / "share" / "vantor" / "assets"}, kSetHint);
}

AssetsFolder AssetsFolder::at(fs::path dir) { return AssetsFolder({std::move(dir)}, ""); }

const fs::path& AssetsFolder::dir() const {
  if (!found()) throw Error(notFoundMessage());
  return dir_;
}

std::string AssetsFolder::notFoundMessage() const {
  std::string places;
  for (const fs::path& dir : tried_) places += (places.empty() ? "" : ", ") + dir.string();
  if (places.empty()) places = "nowhere: the running executable's folder is unknown";
  return "cannot find the assets folder (looked in " + places + ")" + (hint_.empty() ? "" : "; " + hint_);
}

}  // namespace vantor
