#pragma once
// The files of one imported robot: every file the user dropped or picked, keyed by its path inside
// the import, the packages among them (folders holding a package.xml, known by the <name> it gives),
// and the lookup that resolves the references robot packages write (package://, file://, relative
// paths, absolute paths of the author's machine) to one of those files.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class FileSet {
public:
  // Reads a picked file whole, from any thread; throws vantor::Error with the reason. The studio
  // reads through the host, which keeps to the folders the user picked.
  using Reader = std::function<std::string(const std::filesystem::path& diskPath)>;

  // A file's content: text, binary bytes, or a handle to a file on disk that the user picked,
  // read only when the content is asked for. Text and bytes may remember the disk file they were
  // read from (their origin), which places their package on the machine.
  class Entry {
  public:
    enum class Kind { Text, Bytes, Handle };

    static Entry text(std::string content, std::filesystem::path origin = {});
    static Entry bytes(std::string content, std::filesystem::path origin = {});
    // Without a reader the file is read from disk, symbolic links refused.
    static Entry handle(std::filesystem::path diskPath, std::shared_ptr<const Reader> reader = nullptr);

    Kind kind() const { return kind_; }
    // The content (a handle reads its file now, whole); none when a handle's file cannot be read or
    // is not a regular file of its own: a symbolic link is never followed, whatever it points at.
    std::optional<std::string> read() const;
    // The content, or vantor::Error with the reason a handle's file could not be read.
    std::string load() const;
    // The text of a text entry, without a copy; null for the other kinds.
    const std::string* heldText() const { return kind_ == Kind::Text ? &content_ : nullptr; }
    // Text for a text entry or a handle; none for binary entries and unreadable handles.
    std::optional<std::string> readText() const;
    // The disk file of a handle (empty for the other kinds).
    const std::filesystem::path& diskPath() const { return kind_ == Kind::Handle ? origin_ : none_; }
    // The disk file the content comes from: a handle's file, else the origin given (may be empty).
    const std::filesystem::path& origin() const { return origin_; }

  private:
    static inline const std::filesystem::path none_;
    Kind kind_ = Kind::Text;
    std::string content_;
    std::filesystem::path origin_;
    std::shared_ptr<const Reader> reader_;
  };

  struct Found {
    std::string path;  // the file's path in the set
    const Entry* entry = nullptr;
  };

  // Adds the file or replaces the one with the same normalised path (keeping its place in set order).
  void add(std::string_view path, Entry entry);
  // The reference resolved from the referring file's folder dir; none when nothing in the set matches
  // or when the match would be a guess between several files. A reference never leaves its package:
  //  - "package://P/rest" (what $(find P) expands to) resolves only inside a package named P: rest
  //    below its folder, else the one file of that package whose path ends with the longest tail of
  //    rest that any of its files end with. Of several packages named P the nearest to dir is tried
  //    first. When no package of the set is named P, the referring file's own package stands in
  //    (see scopeOf): sets picked without package.xml files, or a package renamed since.
  //  - "file://…" and "/…" (absolute paths, often of the author's machine): the path itself in the
  //    set, else inside the package whose folder on disk (diskFolder) holds it, as package://
  //    would, else inside the package that the path's leading folders are, or else the last folder of
  //    the path named as a package of the set, else as a tail of the path inside scopeOf(dir).
  //  - anything else is relative and resolves only beside the referring file (dir/reference).
  std::optional<Found> find(std::string_view reference, std::string_view dir) const;
  // The folder (in the set, "" for the set's top) of the package named name nearest to dir: of
  // several, the one sharing the most leading folders with dir, then the first in set order.
  std::optional<std::string> packageFolder(std::string_view name, std::string_view dir) const;
  // Where a package folder of the set lies on disk: the folder of its package.xml's origin. None
  // when that manifest came from no disk file (a station, a paste).
  std::optional<std::filesystem::path> diskFolder(std::string_view folder) const;
  // The folder of the package that holds path (the nearest folder above it with a package.xml).
  std::optional<std::string> packageOf(std::string_view path) const;
  // The name of the package whose folder this is; none when folder holds no package.xml.
  std::optional<std::string> packageName(std::string_view folder) const;
  // Where a reference from a file in folder dir may look when its package is not in the set: that
  // file's package; outside any package, the folder holding the nearest folder above dir named urdf,
  // robot, robots, xacro, description, model or models (any case); else dir itself.
  std::string scopeOf(std::string_view dir) const;
  // The entry stored under this exact (normalised) path.
  const Entry* get(std::string_view path) const;
  // From now on every path that get or find answers is added to into (null: no longer). A load
  // learns this way which files its builds used.
  void recordLookups(std::set<std::string>* into) { lookups_ = into; }
  size_t size() const { return files_.size(); }
  // Paths in set order (the order they were first added).
  const std::vector<std::string>& paths() const { return order_; }

  // Forward slashes, no empty or "." segments, ".." removes the previous segment (never leaves the set),
  // bytes that are not UTF-8 replaced by U+FFFD.
  static std::string norm(std::string_view path);

private:
  struct Package {
    std::string name;
    size_t order = 0;  // its package.xml's place in set order
  };
  std::optional<Found> at(std::string_view path) const;
  std::optional<Found> inFolder(std::string_view folder, std::string_view rest) const;
  // Files of the scope of folder (below it, in the same package) ending with the longest tail of
  // rest that any of them ends with: how many, and the first.
  struct TailMatch {
    const std::string* path = nullptr;
    size_t count = 0;
  };
  TailMatch byTail(std::string_view folder, std::string_view rest) const;
  std::vector<const std::string*> packagesNamed(std::string_view name, std::string_view dir) const;
  std::optional<Found> inPackage(std::string_view name, std::string_view rest, std::string_view dir) const;
  std::optional<Found> absolute(std::string_view path, std::string_view dir) const;
  std::optional<std::string> packageAbove(std::string_view folder) const;
  void indexPackage(const std::string& path, const Entry& entry);

  std::map<std::string, Entry, std::less<>> files_;
  std::vector<std::string> order_;
  std::map<std::string, Package, std::less<>> packages_;  // by folder
  std::set<std::string>* lookups_ = nullptr;
};

// Folder names under which description files sit (urdf, robot, robots, xacro, description, model,
// models; any case): the folder holding one is the robot's.
bool isDescriptionFolder(std::string_view name);

// Everything before the last "/" (empty when there is none).
std::string dirOf(std::string_view path);

// The <name> a package.xml gives; empty when the text is no manifest or names nothing.
std::string manifestName(std::string_view manifest);

}  // namespace vantor
