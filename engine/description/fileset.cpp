/*
 * Stores the imported files under one spelling of their paths and keeps an index of the packages
 * among them. A path goes through norm before it becomes a key, so files_, order_ and packages_
 * agree on how a folder is written. add stores the entry first and then passes the stored copy to
 * indexPackage, which reads a manifest at once, even when it is a handle to a file on disk. Names
 * and folders found this way are what the reference lookup and diskFolder work from.
 */
#include "engine/description/fileset.h"

#include <pugixml.hpp>

#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/core/utf8_text.h"

namespace vantor {

namespace {

// The views point into path, so its buffer must stay alive and unchanged while they are used.
// Empty segments are dropped: "a//b/" gives "a" and "b".
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

constexpr std::string_view kManifest = "package.xml";

}  // namespace

FileSet::Entry FileSet::Entry::text(std::string content, std::filesystem::path origin) {
  Entry e;
  e.kind_ = Kind::Text;
  e.content_ = std::move(content);
  e.origin_ = std::move(origin);
  return e;
}

FileSet::Entry FileSet::Entry::bytes(std::string content, std::filesystem::path origin) {
  Entry e;
  e.kind_ = Kind::Bytes;
  e.content_ = std::move(content);
  e.origin_ = std::move(origin);
  return e;
}

FileSet::Entry FileSet::Entry::handle(std::filesystem::path diskPath, std::shared_ptr<const Reader> reader) {
  Entry e;
  e.kind_ = Kind::Handle;
  e.origin_ = std::move(diskPath);
  e.reader_ = std::move(reader);
  return e;
}

std::string FileSet::Entry::load() const {
  if (kind_ != Kind::Handle) return content_;
  // The function inside the pointer is tested too, because calling an empty std::function throws
  // std::bad_function_call.
  if (reader_ && *reader_) return (*reader_)(origin_);
  return readWholeFile(origin_, LinkPolicy::refuse);
}

std::optional<std::string> FileSet::Entry::read() const {
  try {
    return load();
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::optional<std::string> FileSet::Entry::readText() const {
  if (kind_ == Kind::Bytes) return std::nullopt;
  return read();
}

std::string FileSet::norm(std::string_view path) {
  // Paths end up in documents and messages ($(dirname), mesh keys), which must stay UTF-8 whatever
  // the names on disk are.
  std::string slashed = isValidUtf8(path) ? std::string(path) : validUtf8(path);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  std::vector<std::string_view> kept;
  for (std::string_view seg : segments(slashed)) {
    if (seg == ".") continue;
    if (seg == "..") {
      // With nothing left to remove, ".." is dropped, which keeps the result inside the set:
      // "../a/./b/../c" becomes "a/c".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(seg);
  }
  std::string out;
  for (std::string_view seg : kept) {
    if (!out.empty()) out += '/';
    out += seg;
  }
  return out;
}

std::string dirOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string manifestName(std::string_view manifest) {
  pugi::xml_document doc;
  // Text that does not parse gives an empty name, and so does a missing element, since pugixml
  // answers null nodes with empty strings.
  if (!doc.load_buffer(manifest.data(), manifest.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
  return std::string(trim(doc.child("package").child("name").child_value()));
}

void FileSet::add(std::string_view path, Entry entry) {
  std::string key = norm(path);
  auto it = files_.find(key);
  if (it != files_.end()) {
    it->second = std::move(entry);
  } else {
    // This must come before indexPackage, which takes the last index of order_ as the place of a
    // new manifest.
    order_.push_back(key);
    it = files_.emplace(key, std::move(entry)).first;
  }
  indexPackage(key, it->second);
}

// A package.xml makes its folder a package, known by the name it gives (by the folder's own name
// when it gives none, as a manifest that cannot be read still marks a package).
void FileSet::indexPackage(const std::string& path, const Entry& entry) {
  const bool top = path == kManifest;
  // The character before the file name must be a slash, so "a/my_package.xml" is no manifest. The
  // index is valid because a path that equals the manifest name was already taken by top.
  if (!top && !(path.ends_with(kManifest) && path[path.size() - kManifest.size() - 1] == '/')) return;
  const std::string folder = dirOf(path);
  std::optional<std::string> text = entry.read();
  std::string name = text ? manifestName(*text) : std::string();
  if (name.empty()) name = folder.substr(folder.rfind('/') + 1);
  // Replacing a manifest updates the package's name but keeps its first place in set order.
  auto [it, fresh] = packages_.try_emplace(folder);
  it->second.name = std::move(name);
  if (fresh) it->second.order = order_.size() - 1;
}

const FileSet::Entry* FileSet::get(std::string_view path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return nullptr;
  if (lookups_) lookups_->insert(it->first);
  return &it->second;
}

std::optional<std::filesystem::path> FileSet::diskFolder(std::string_view folder) const {
  if (!packages_.count(folder)) return std::nullopt;
  // The top folder is "", and its manifest's key has no leading slash.
  auto it = files_.find(folder.empty() ? std::string(kManifest) : std::string(folder) + "/" + std::string(kManifest));
  if (it == files_.end() || it->second.origin().empty()) return std::nullopt;
  return it->second.origin().parent_path();
}

}  // namespace vantor
