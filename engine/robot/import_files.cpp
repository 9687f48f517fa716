/*
 * Decides under which paths picked files join a file set, and cuts a set down to what loaded
 * robots need. Placing groups the picked files by top-level folder and disk location, then keeps,
 * renames or drops each group as a whole, so that relative paths inside a folder go on working.
 * Reducing first collects the paths to keep and then fills a new set, leaving the full one as it
 * was.
 */
#include "engine/robot/import_files.h"

#include <algorithm>
#include <map>

namespace vantor {

namespace {

std::string topOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where the entry's top-level folder lies on disk: its absolute path without the part below that
// folder; empty when the two do not fit together.
std::string diskRootOf(const PickedEntry& e) {
  const size_t slash = e.path.find('/');
  if (slash == std::string::npos) return {};
  const std::string below = e.path.substr(slash);  // "/rest/of/path"
  std::string abs = e.abs;
  // Windows separators are turned round before comparing: "robot/a.urdf" picked from
  // "C:\work\robot\a.urdf" gives the root "C:/work/robot".
  std::replace(abs.begin(), abs.end(), '\\', '/');
  return abs.ends_with(below) ? abs.substr(0, abs.size() - below.size()) : std::string();
}

// The slash test keeps "arm2/x" from counting as below "arm".
bool isBelow(const std::string& path, const std::string& folder) {
  return folder.empty() || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

}  // namespace

std::vector<PickedEntry> placePicked(const FileSet& set, std::vector<PickedEntry> list) {
  std::set<std::string> inUse;
  for (const std::string& path : set.paths())
    if (std::string top = topOf(path); !top.empty()) inUse.insert(std::move(top));
  // inUse grows as folders are placed, while the test for a folder given again must see only what
  // the set held before.
  const std::set<std::string> before = inUse;

  // The list's folders in order of appearance, each with its entries.
  struct Folder {
    std::string top, disk;
    std::vector<size_t> entries;
  };
  std::vector<Folder> folders;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string top = topOf(list[i].path);
    if (top.empty()) continue;
    const std::string disk = diskRootOf(list[i]);
    auto it = std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.top == top && f.disk == disk; });
    if (it == folders.end()) it = folders.insert(folders.end(), Folder{top, disk, {}});
    it->entries.push_back(i);
  }

  std::vector<bool> dropped(list.size(), false);
  std::map<size_t, std::string> renamed;  // entry → its new top-level name
  std::set<std::string> placed;            // names given to folders of this list
  for (const Folder& f : folders) {
    if (!inUse.count(f.top)) {
      inUse.insert(f.top);
      placed.insert(f.top);
      continue;
    }
    // Given again: under its own name or under a name an earlier copy was given.
    auto holds = [&](const std::string& name) {
      return before.count(name) && !placed.count(name) && std::all_of(f.entries.begin(), f.entries.end(), [&](size_t i) {
               // Files of this kind are not looked up, so they cannot make a repeated folder look
               // new.
               if (importKind(list[i].path) == ImportKind::other) return true;
               const std::string path = name + list[i].path.substr(f.top.size());
               const FileSet::Entry* had = set.get(FileSet::norm(path));
               return had && (had->origin().empty() || had->origin().string() == list[i].abs);
             });
    };
    bool again = holds(f.top);
    // Tries the numbered names in turn and stops at the first number the set does not hold.
    for (int k = 2; !again && before.count(f.top + " (" + std::to_string(k) + ")"); ++k)
      again = holds(f.top + " (" + std::to_string(k) + ")");
    if (again) {
      for (size_t i : f.entries) dropped[i] = true;
      continue;
    }
    std::string name;
    // Names given earlier in this call count too: with "arm" in the set, two new folders called
    // "arm" become "arm (2)" and "arm (3)".
    for (int k = 2;; ++k) {
      name = f.top + " (" + std::to_string(k) + ")";
      if (!inUse.count(name)) break;
    }
    inUse.insert(name);
    placed.insert(name);
    for (size_t i : f.entries) renamed[i] = name;
  }

  std::vector<PickedEntry> out;
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (dropped[i]) continue;
    // Only files inside a folder were grouped, so a renamed path has a slash to cut at.
    if (auto it = renamed.find(i); it != renamed.end())
      list[i].path = it->second + list[i].path.substr(list[i].path.find('/'));
    out.push_back(std::move(list[i]));
  }
  return out;
}

std::shared_ptr<FileSet> reducedFileSet(const FileSet& all, const std::set<std::string>& used,
                                        const std::vector<std::string>& roots) {
  std::set<std::string> keep = used;
  for (const std::string& path : all.paths())
    if (std::any_of(roots.begin(), roots.end(), [&](const std::string& root) { return isBelow(path, root); }))
      keep.insert(path);
  // Walks over a copy, because the loop itself adds package files to keep.
  for (const std::string& path : std::vector<std::string>(keep.begin(), keep.end()))
    if (std::optional<std::string> pkg = all.packageOf(path)) keep.insert(pkg->empty() ? "package.xml" : *pkg + "/package.xml");
  auto out = std::make_shared<FileSet>();
  // Going through the full set drops kept names it does not hold, such as a package.xml that was
  // never picked.
  for (const std::string& path : all.paths())
    if (keep.count(path)) out->add(path, *all.get(path));
  return out;
}

}  // namespace vantor
