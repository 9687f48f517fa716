#pragma once
// The files of one imported robot: every file the user dropped or picked, keyed by its path inside
// the import, and the lookup that resolves the references robot packages write (package://, file://,
// relative paths, absolute paths of the author's machine) to one of those files.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class FileSet {
public:
  // A file's content: text, binary bytes, or a handle to a file on disk that the user picked,
  // read only when the content is asked for.
  class Entry {
  public:
    enum class Kind { Text, Bytes, Handle };

    static Entry text(std::string content);
    static Entry bytes(std::string content);
    static Entry handle(std::filesystem::path diskPath);

    Kind kind() const { return kind_; }
    // The content (a handle reads its file now, whole); none when a handle's file cannot be read or
    // is not a regular file of its own: a symbolic link is never followed, whatever it points at.
    std::optional<std::string> read() const;
    // Text for a text entry or a handle; none for binary entries and unreadable handles.
    std::optional<std::string> readText() const;
    // The disk file of a handle (empty for the other kinds).
    const std::filesystem::path& diskPath() const { return diskPath_; }

  private:
    Kind kind_ = Kind::Text;
    std::string content_;
    std::filesystem::path diskPath_;
  };

  struct Found {
    std::string path;  // the file's path in the set
    const Entry* entry = nullptr;
  };

  // Adds the file or replaces the one with the same normalised path (keeping its place in set order).
  void add(std::string_view path, Entry entry);
  // The reference resolved from the referring file's folder dir; none when nothing in the set matches.
  std::optional<Found> find(std::string_view reference, std::string_view dir) const;
  // The entry stored under this exact (normalised) path.
  const Entry* get(std::string_view path) const;
  size_t size() const { return files_.size(); }
  // Paths in set order (the order they were first added).
  const std::vector<std::string>& paths() const { return order_; }

  // Forward slashes, no empty or "." segments, ".." removes the previous segment (never leaves the set),
  // bytes that are not UTF-8 replaced by U+FFFD.
  static std::string norm(std::string_view path);

private:
  std::map<std::string, Entry, std::less<>> files_;
  std::vector<std::string> order_;
};

// Everything before the last "/" (empty when there is none).
std::string dirOf(std::string_view path);

}  // namespace vantor
