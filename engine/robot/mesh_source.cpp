#include "engine/robot/mesh_source.h"

#include "engine/core/disk_file.h"
#include "engine/core/error.h"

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

}  // namespace

MeshSource builtinMeshSource(AssetsFolder assets) {
  return [assets = std::move(assets)](std::string_view reference) -> std::optional<PendingMesh> {
    if (reference.substr(0, kSitePrefix.size()) != kSitePrefix) return std::nullopt;
    std::string rel(reference.substr(kSitePrefix.size()));
    fs::path relPath = fs::path(rel).lexically_normal();
    if (!staysInside(relPath)) return std::nullopt;
    std::function<std::string()> read;
    if (assets.found())
      read = [disk = assets.dir() / relPath] { return readWholeFile(disk); };
    else
      read = [why = assets.notFoundMessage()]() -> std::string { throw Error(why); };
    return PendingMesh{"site:" + rel, rel, std::move(read), nullptr};
  };
}

MeshSource fileSetMeshSource(std::shared_ptr<FileSet> files, std::string dir) {
  return [files = std::move(files), dir = std::move(dir)](std::string_view reference) -> std::optional<PendingMesh> {
    auto found = files->find(reference, dir);
    if (!found || !found->entry) return std::nullopt;
    PendingMesh p{"file:" + found->path, found->path, nullptr, nullptr};
    const FileSet::Entry* entry = found->entry;
    if (entry->kind() == FileSet::Entry::Kind::Handle) {
      // Workers read through a copy of the handle and never touch the entry, which keep() replaces.
      p.read = [handle = *entry] { return handle.load(); };
      p.keep = [files, path = found->path](std::string bytes) {
        const FileSet::Entry* now = files->get(path);
        if (now && now->kind() == FileSet::Entry::Kind::Handle)
          files->add(path, FileSet::Entry::bytes(std::move(bytes), now->origin()));
      };
    } else {
      // Text and byte entries are never replaced by a load, so workers may read them.
      p.read = [files, entry] { return *entry->read(); };
    }
    return p;
  };
}

}  // namespace vantor
