#include "tools/cli/xacro_input.h"

#include <map>
#include <set>
#include <system_error>

#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/description/main_file.h"
#include "tools/cli/command.h"

namespace fs = std::filesystem;

namespace vantor::cli {

namespace {

// A folder tree larger than this is not a robot package (a home folder picked by mistake).
constexpr size_t kMaxFiles = 50000;

// Symbolic links are passed over, whatever they point at: a package's link may lead anywhere on the
// machine. The iterator does not descend into linked folders, and paths in the set are the paths
// below folder as listed, never a link target's.
void addFolder(FileSet& files, const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (it->is_symlink(ec)) continue;
    if (p.filename().string().rfind('.', 0) == 0) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    if (files.size() >= kMaxFiles) throw Error("more than " + std::to_string(kMaxFiles) + " files below " + folder.string());
    files.add(prefix + p.lexically_relative(folder).generic_string(), FileSet::Entry::handle(p));
  }
}

std::optional<fs::path> packageOf(const fs::path& file) {
  for (fs::path dir = file.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "package.xml", ec)) return dir;
    if (dir == dir.root_path()) break;
  }
  return std::nullopt;
}

// The name a package folder's manifest gives, or the folder's own name when it gives none.
std::string packageName(const fs::path& folder) {
  std::string name;
  try {
    name = manifestName(readWholeFile(folder / "package.xml", LinkPolicy::refuse));
  } catch (const Error&) {
  }
  return name.empty() ? folder.filename().string() : name;
}

// The package folders beside pkg (itself left out) by their packages' names; a name may have
// several (a ROS 1 folder and a ROS 2 checkout of one package).
std::multimap<std::string, fs::path> siblingPackages(const fs::path& pkg) {
  std::multimap<std::string, fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(pkg.parent_path(), fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::path& folder = it->path();
    if (folder == pkg || it->is_symlink(ec) || !it->is_directory(ec)) continue;
    if (fs::is_symlink(folder / "package.xml", ec) || !fs::is_regular_file(folder / "package.xml", ec)) continue;
    out.emplace(packageName(folder), folder);
  }
  return out;
}

bool isDescriptionText(const std::string& path) {
  for (const char* ext : {".xacro", ".urdf", ".yaml", ".yml"})
    if (path.size() >= std::string_view(ext).size() && path.ends_with(ext)) return true;
  return false;
}

// Package names that text refers to by $(find name) or package://name.
void referencedPackages(std::string_view text, std::set<std::string>& out) {
  for (std::string_view marker : {std::string_view("$(find "), std::string_view("package://")}) {
    for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
      size_t start = at + marker.size();
      while (start < text.size() && text[start] == ' ') ++start;
      size_t end = start;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                   text[end] == '-'))
        ++end;
      if (end > start) out.emplace(text.substr(start, end - start));
    }
  }
}

}  // namespace

bool isXacroFile(const std::string& path) { return path.ends_with(".xacro"); }

XacroInput xacroInput(const std::string& file, const std::optional<std::string>& root) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::absolute(file), ec);
  if (ec || !fs::is_regular_file(target, ec)) throw Error("cannot read " + file);
  XacroInput in;
  if (root) {
    fs::path base = fs::weakly_canonical(fs::absolute(*root), ec);
    if (ec || !fs::is_directory(base, ec)) throw UsageError("--root " + *root + " is not a folder");
    fs::path rel = fs::relative(target, base, ec);
    if (ec || rel.empty() || *rel.begin() == "..") throw UsageError(file + " is not inside --root " + *root);
    addFolder(in.files, base, "");
    in.mainPath = FileSet::norm(rel.generic_string());
    return in;
  }
  std::optional<fs::path> pkg = packageOf(target);
  if (!pkg) {
    addFolder(in.files, target.parent_path(), "");
    in.mainPath = target.filename().string();
    return in;
  }
  const std::string folderName = pkg->filename().string();
  addFolder(in.files, *pkg, folderName + "/");
  in.mainPath = folderName + "/" + fs::relative(target, *pkg, ec).generic_string();

  // Sibling packages come in only when referred to, so a workspace folder of many robots is not
  // read. They are known by the names their manifests give, not by their folders' names.
  const std::multimap<std::string, fs::path> siblings = siblingPackages(*pkg);
  std::set<std::string> added{packageName(*pkg)};
  size_t scanned = 0;
  for (bool grew = true; grew;) {
    grew = false;
    std::set<std::string> wanted;
    const auto& paths = in.files.paths();
    for (; scanned < paths.size(); ++scanned) {
      if (!isDescriptionText(paths[scanned])) continue;
      if (auto text = in.files.get(paths[scanned])->readText()) referencedPackages(*text, wanted);
    }
    for (const std::string& name : wanted) {
      if (!added.insert(name).second) continue;
      auto [first, last] = siblings.equal_range(name);
      for (auto it = first; it != last; ++it) {
        addFolder(in.files, it->second, it->second.filename().string() + "/");
        grew = true;
      }
    }
  }
  return in;
}

XacroInput folderInput(const std::string& dir, const std::optional<std::string>& mainFile,
                       const std::optional<std::string>& root) {
  std::error_code ec;
  const fs::path folder = fs::absolute(dir, ec);
  if (ec || !fs::is_directory(folder, ec)) throw Error("cannot read " + dir);
  fs::path main;
  if (mainFile) {
    main = fs::path(*mainFile).is_absolute() ? fs::path(*mainFile) : folder / *mainFile;
  } else {
    FileSet all;
    addFolder(all, folder, "");
    std::optional<std::string> best = bestMainFile(all);
    if (!best) throw Error("no robot description (.urdf or .xacro with a <robot> element) in " + dir);
    main = folder / *best;
  }
  // Outside a package the folder itself is what was handed over, meshes beside the urdf folder included.
  if (!root && !packageOf(fs::weakly_canonical(main, ec))) return xacroInput(main.string(), folder.string());
  return xacroInput(main.string(), root);
}

XacroRobot loadXacroRobot(const std::string& file, const std::optional<std::string>& root,
                          const std::map<std::string, std::string>& args) {
  XacroInput in = xacroInput(file, root);
  XacroResult expanded = Xacro::run(in.files, in.mainPath, args);
  XacroRobot robot{URDF::parse(expanded.doc, in.mainPath), std::move(expanded.args)};
  robot.model.warnings.insert(robot.model.warnings.begin(), expanded.warnings.begin(), expanded.warnings.end());
  return robot;
}

std::map<std::string, std::string> xacroArgs(const std::vector<std::string>& pairs) {
  std::map<std::string, std::string> args;
  for (const std::string& pair : pairs) {
    size_t eq = pair.find(":=");
    size_t skip = 2;
    if (eq == std::string::npos) {
      eq = pair.find('=');
      skip = 1;
    }
    if (eq == std::string::npos || eq == 0) throw UsageError("--arg " + pair + ": expected name:=value");
    args[pair.substr(0, eq)] = pair.substr(eq + skip);
  }
  return args;
}

}  // namespace vantor::cli
