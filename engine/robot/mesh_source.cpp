#include "engine/robot/mesh_source.h"

#include <cstdlib>

#include "engine/core/disk_file.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSitePrefix = "package://tolvar/";

// A relative path that stays inside its folder: no root, no "..".
bool staysInside(const fs::path& p) {
  if (p.empty() || p.has_root_path()) return false;
  for (const fs::path& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<fs::path> assetsAbove(fs::path dir) {
  for (int up = 0; up < 8 && !dir.empty(); ++up) {
    std::error_code ec;
    if (fs::is_directory(dir / "assets" / "meshes", ec)) return dir / "assets";
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return std::nullopt;
}

}  // namespace

MeshSource builtinMeshSource(fs::path assetsDir) {
  return [dir = std::move(assetsDir)](std::string_view reference) -> std::optional<PendingMesh> {
    if (reference.substr(0, kSitePrefix.size()) != kSitePrefix) return std::nullopt;
    std::string rel(reference.substr(kSitePrefix.size()));
    fs::path relPath = fs::path(rel).lexically_normal();
    if (!staysInside(relPath)) return std::nullopt;
    fs::path disk = dir / relPath;
    return PendingMesh{"site:" + rel, rel, [disk] { return readWholeFile(disk); }, nullptr};
  };
}

MeshSource fileSetMeshSource(std::shared_ptr<FileSet> files, std::string dir) {
  return [files = std::move(files), dir = std::move(dir)](std::string_view reference) -> std::optional<PendingMesh> {
    auto found = files->find(reference, dir);
    if (!found || !found->entry) return std::nullopt;
    PendingMesh p{"file:" + found->path, found->path, nullptr, nullptr};
    const FileSet::Entry* entry = found->entry;
    if (entry->kind() == FileSet::Entry::Kind::Handle) {
      // Workers read the disk file by its path and never touch the entry, which keep() replaces.
      p.read = [disk = entry->diskPath()] { return readWholeFile(disk, LinkPolicy::refuse); };
      p.keep = [files, path = found->path](std::string bytes) {
        const FileSet::Entry* now = files->get(path);
        if (now && now->kind() == FileSet::Entry::Kind::Handle) files->add(path, FileSet::Entry::bytes(std::move(bytes)));
      };
    } else {
      // Text and byte entries are never replaced by a load, so workers may read them.
      p.read = [files, entry] { return *entry->read(); };
    }
    return p;
  };
}

fs::path defaultAssetsDir() {
  if (const char* env = std::getenv("VANTOR_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    if (auto found = assetsAbove(exe.parent_path())) return *found;
  fs::path cwd = fs::current_path(ec);
  if (!ec)
    if (auto found = assetsAbove(cwd)) return *found;
  return "assets";
}

}  // namespace vantor
