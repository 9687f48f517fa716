// The reference lookup of FileSet: how package://, file://, absolute and relative references find
// their file, and the rule that keeps a reference inside its own package.
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/description/fileset.h"

namespace vantor {

namespace {

std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Strictly below: a folder is not below itself, and "ur10/a" is not below "ur1" because the next
// character must be a slash. The empty folder is the set's top and holds everything.
bool isBelow(std::string_view path, std::string_view folder) {
  return folder.empty() || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// Compares whole segments only: "meshes/arm.stl" ends with "arm.stl", but "meshes/forearm.stl"
// does not.
bool endsWithSegments(std::string_view path, std::string_view tail) {
  return path == tail || (path.size() > tail.size() && path[path.size() - tail.size() - 1] == '/' && path.ends_with(tail));
}

std::string joined(std::string_view folder, std::string_view rest) {
  if (folder.empty()) return std::string(rest);
  if (rest.empty()) return std::string(folder);
  return std::string(folder) + "/" + std::string(rest);
}

std::string_view lastSegment(std::string_view folder) { return folder.substr(folder.rfind('/') + 1); }

// Counts equal folders from the front: "ws/arm/urdf" and "ws/arm/meshes" share 2.
size_t sharedLeadingSegments(std::string_view a, std::string_view b) {
  size_t n = 0;
  while (!a.empty() && !b.empty()) {
    const std::string_view sa = a.substr(0, a.find('/')), sb = b.substr(0, b.find('/'));
    if (sa != sb) break;
    ++n;
    // The last segment has no slash after it, so the length is capped to keep remove_prefix within
    // the view.
    a.remove_prefix(std::min(a.size(), sa.size() + 1));
    b.remove_prefix(std::min(b.size(), sb.size() + 1));
  }
  return n;
}

}  // namespace

bool isDescriptionFolder(std::string_view name) {
  static constexpr std::array<std::string_view, 7> names{"urdf", "robot", "robots", "xacro", "description", "model",
                                                         "models"};
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) {
    // The sizes are compared first because std::equal takes no end for name. Only name is lowered,
    // so the table must stay in lower case.
    return n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

std::optional<FileSet::Found> FileSet::at(std::string_view path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  if (lookups_) lookups_->insert(it->first);
  return Found{it->first, &it->second};
}

// Tests folder itself first, then each parent. dirOf ends at "", so a package at the set's top is
// still tested before the search gives up.
std::optional<std::string> FileSet::packageAbove(std::string_view folder) const {
  for (std::string d(folder);; d = dirOf(d)) {
    if (packages_.count(d)) return d;
    if (d.empty()) return std::nullopt;
  }
}

std::optional<std::string> FileSet::packageOf(std::string_view path) const { return packageAbove(dirOf(path)); }

std::optional<std::string> FileSet::packageName(std::string_view folder) const {
  auto it = packages_.find(folder);
  if (it == packages_.end()) return std::nullopt;
  return it->second.name;
}

std::string FileSet::scopeOf(std::string_view dir) const {
  if (std::optional<std::string> pkg = packageAbove(dir)) return *pkg;
  // Without a package, "ur/urdf/parts" gives "ur": "parts" is no description folder, "urdf" is,
  // and its parent is the scope. A plain "urdf" at the top gives "", the whole set.
  for (std::string d(dir); !d.empty(); d = dirOf(d))
    if (isDescriptionFolder(lastSegment(d))) return dirOf(d);
  return std::string(dir);
}

// The pointers refer to keys of packages_ and stay valid as long as those entries exist. For dir
// "ws2/arm/urdf", a package in "ws2/arm" (2 shared folders) comes before one of the same name in
// "ws1/arm" (0 shared).
std::vector<const std::string*> FileSet::packagesNamed(std::string_view name, std::string_view dir) const {
  std::vector<std::pair<const std::string*, const Package*>> named;
  for (const auto& [folder, pkg] : packages_)
    if (pkg.name == name) named.push_back({&folder, &pkg});
  std::stable_sort(named.begin(), named.end(), [&](const auto& a, const auto& b) {
    const size_t sa = sharedLeadingSegments(*a.first, dir), sb = sharedLeadingSegments(*b.first, dir);
    return sa != sb ? sa > sb : a.second->order < b.second->order;
  });
  std::vector<const std::string*> folders;
  for (const auto& [folder, pkg] : named) folders.push_back(folder);
  return folders;
}

std::optional<std::string> FileSet::packageFolder(std::string_view name, std::string_view dir) const {
  std::vector<const std::string*> folders = packagesNamed(name, dir);
  if (folders.empty()) return std::nullopt;
  return *folders.front();
}

// Drops leading folders from rest until some file matches, so "x/meshes/a.stl" is tried first,
// then "meshes/a.stl", then "a.stl". The first tail with a match ends the search even when several
// files share it, and the caller decides what a count above 1 means. The returned path points into
// order_, so it must be used before the set changes.
FileSet::TailMatch FileSet::byTail(std::string_view folder, std::string_view rest) const {
  const std::optional<std::string> pkg = packageAbove(folder);
  for (std::string_view tail = rest; !tail.empty();) {
    TailMatch m;
    for (const std::string& path : order_) {
      // Comparing the optional packages leaves out files of packages nested below folder. When
      // folder lies in no package, only files outside every package count.
      if (!endsWithSegments(path, tail) || !isBelow(path, folder) || packageOf(path) != pkg) continue;
      if (!m.path) m.path = &path;
      ++m.count;
    }
    if (m.count) return m;
    const size_t slash = tail.find('/');
    if (slash == std::string_view::npos) break;
    tail.remove_prefix(slash + 1);
  }
  return {};
}

// A path inside folder, else the one file of its scope that ends with the longest tail of it.
std::optional<FileSet::Found> FileSet::inFolder(std::string_view folder, std::string_view rest) const {
  if (auto hit = at(joined(folder, rest))) return hit;
  TailMatch m = byTail(folder, rest);
  if (m.count != 1) return std::nullopt;
  return at(*m.path);
}

std::optional<FileSet::Found> FileSet::inPackage(std::string_view name, std::string_view rest,
                                                 std::string_view dir) const {
  const std::vector<const std::string*> folders = packagesNamed(name, dir);
  if (folders.empty()) {
    // The package is not in the set: the referring file's own scope; or "P/rest" as a path of the
    // set outside every package (a folder named like the package, picked without its manifest).
    const std::string whole = norm(joined(name, rest));
    if (auto hit = at(whole); hit && !packageOf(hit->path)) return hit;
    // The name stays in front of rest, so the tail search begins with "P/rest" and reaches rest
    // itself only after dropping P.
    return inFolder(scopeOf(dir), whole);
  }
  // Exact paths are tried in all packages of the name before any tail search, so an exact hit in a
  // farther package wins over a similar file in the nearest.
  for (const std::string* folder : folders)
    if (auto hit = at(joined(*folder, rest))) return hit;
  for (const std::string* folder : folders) {
    TailMatch m = byTail(*folder, rest);
    if (m.count == 1) return at(*m.path);
    // The nearest package with matching files decides. Several equal matches there end the search
    // instead of falling through to a farther package.
    if (m.count > 1) return std::nullopt;
  }
  return std::nullopt;
}

// Expects a normalised path, so without a leading slash. The steps run from the strongest evidence
// to the weakest, and once a package has been chosen its answer is final, even when it is none.
std::optional<FileSet::Found> FileSet::absolute(std::string_view path, std::string_view dir) const {
  if (auto hit = at(path)) return hit;
  // Inside a package's folder on disk (what file://$(find P) expands to where the set has one):
  // the rest resolves in that package, as its package:// form would.
  const std::string* onDisk = nullptr;
  size_t onDiskLength = 0;
  for (const auto& [folder, pkg] : packages_) {
    const std::optional<std::filesystem::path> disk = diskFolder(folder);
    if (!disk) continue;
    // Normalising gives the disk folder the same form as path: "/home/me/ur" becomes "home/me/ur".
    const std::string at = norm(disk->generic_string());
    // An empty folder would hold every path, so it is skipped. The longest match wins, which picks
    // the inner one of nested packages.
    if (!at.empty() && isBelow(path, at) && at.size() > onDiskLength) {
      onDisk = &folder;
      onDiskLength = at.size();
    }
  }
  if (onDisk) return inFolder(*onDisk, path.substr(onDiskLength + 1));
  // The path's leading folders are a package of the set: the deepest such.
  const std::string* deepest = nullptr;
  for (const auto& [folder, pkg] : packages_)
    if (!folder.empty() && isBelow(path, folder) && (!deepest || folder.size() > deepest->size())) deepest = &folder;
  if (deepest) return inFolder(*deepest, path.substr(deepest->size() + 1));
  // The last folder of the author's machine named as a package of the set (…/share/ur_description/…).
  // A normalised path has no leading "/", so every slash found has a folder before it.
  for (size_t end = path.rfind('/'); end != std::string_view::npos;) {
    const size_t before = path.rfind('/', end - 1);
    const size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::string_view folder = path.substr(start, end - start);
    // The check comes first because inPackage falls back to the scope of dir for an unknown name,
    // which would end the walk too early. In "home/me/ur_description/meshes/a.stl", "meshes" is
    // tried first, then "ur_description", which leaves "meshes/a.stl" to resolve.
    if (!packagesNamed(folder, dir).empty()) return inPackage(folder, path.substr(end + 1), dir);
    end = before;
  }
  return inFolder(scopeOf(dir), path);
}

std::optional<FileSet::Found> FileSet::find(std::string_view reference, std::string_view dir) const {
  std::string ref(trim(reference));
  if (ref.empty()) return std::nullopt;
  // Done before the prefix tests, so references written with backslashes are recognised as well.
  for (char& c : ref)
    if (c == '\\') c = '/';
  std::string_view rest = ref;
  if (rest.starts_with("package://")) {
    rest.remove_prefix(10);
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    // norm drops any ".." that would climb above the start of the rest, so the rest cannot leave
    // the package folder this way.
    const std::string inside = norm(slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1));
    if (name.empty()) return absolute(inside, dir);
    if (inside.empty()) return std::nullopt;
    return inPackage(norm(name), inside, dir);
  }
  if (rest.starts_with("file://") || rest.starts_with("/")) {
    if (rest.starts_with("file://")) rest.remove_prefix(7);
    const std::string path = norm(rest);
    if (path.empty()) return std::nullopt;
    return absolute(path, dir);
  }
  // Joined before normalising, so ".." can climb out of dir: "../meshes/a.stl" from "ur/urdf"
  // becomes "ur/meshes/a.stl". With an empty dir, norm removes the leading slash. There is no tail
  // search here.
  return at(norm(std::string(dir) + "/" + ref));
}

}  // namespace vantor
