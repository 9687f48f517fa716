#pragma once
// The folders the user picked in this process: the only places read_picked_file reads from. The
// list only grows, and it is shared by the command threads, behind its own lock.
#include <filesystem>
#include <mutex>
#include <vector>

namespace vantor {

class PickedFolders {
public:
  // folder must be canonical; a folder already in the list is not added twice.
  void add(std::filesystem::path folder);
  // Whether the canonical path lies below one of the folders, compared component by component, so
  // that /robots/arm-old is not inside /robots/arm.
  bool holds(const std::filesystem::path& path) const;
  std::vector<std::filesystem::path> folders() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace vantor
