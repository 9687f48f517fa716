#include "engine/description/fileset.h"

#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/core/utf8_text.h"

namespace vantor {

namespace {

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

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

size_t sharedLeadingSegments(std::string_view a, const std::vector<std::string_view>& b) {
  auto sa = segments(a);
  size_t n = 0;
  while (n < sa.size() && n < b.size() && sa[n] == b[n]) ++n;
  return n;
}

}  // namespace

FileSet::Entry FileSet::Entry::text(std::string content) {
  Entry e;
  e.kind_ = Kind::Text;
  e.content_ = std::move(content);
  return e;
}

FileSet::Entry FileSet::Entry::bytes(std::string content) {
  Entry e;
  e.kind_ = Kind::Bytes;
  e.content_ = std::move(content);
  return e;
}

FileSet::Entry FileSet::Entry::handle(std::filesystem::path diskPath) {
  Entry e;
  e.kind_ = Kind::Handle;
  e.diskPath_ = std::move(diskPath);
  return e;
}

std::optional<std::string> FileSet::Entry::read() const {
  if (kind_ != Kind::Handle) return content_;
  try {
    return readWholeFile(diskPath_, LinkPolicy::refuse);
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

void FileSet::add(std::string_view path, Entry entry) {
  std::string key = norm(path);
  auto it = files_.find(key);
  if (it != files_.end()) {
    it->second = std::move(entry);
    return;
  }
  order_.push_back(key);
  files_.emplace(std::move(key), std::move(entry));
}

const FileSet::Entry* FileSet::get(std::string_view path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

std::optional<FileSet::Found> FileSet::find(std::string_view reference, std::string_view dir) const {
  std::string ref(trim(reference));
  if (ref.empty()) return std::nullopt;
  for (char& c : ref)
    if (c == '\\') c = '/';

  std::string_view rest = ref;
  bool relative = false;
  if (startsWith(rest, "package://")) {
    rest.remove_prefix(10);
  } else if (startsWith(rest, "file://")) {
    rest.remove_prefix(7);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  } else if (startsWith(rest, "/")) {
    rest.remove_prefix(1);
  } else {
    relative = true;
  }
  auto found = [this](const std::string& key) -> std::optional<Found> {
    if (const Entry* e = get(key)) return Found{key, e};
    return std::nullopt;
  };
  if (relative) {
    if (auto hit = found(norm(std::string(dir) + "/" + std::string(rest)))) return hit;
  }
  std::string target = norm(rest);
  if (target.empty()) return std::nullopt;
  if (auto hit = found(target)) return hit;

  // Suffix match: drop leading segments until some file ends with what is left; of several such
  // files the one nearest the referring file wins, so robots that share file names stay apart.
  auto dirSegs = segments(dir);
  std::string_view suffix = target;
  while (!suffix.empty()) {
    const std::string* best = nullptr;
    size_t bestShared = 0;
    for (const std::string& path : order_) {
      bool match = path == suffix || (path.size() > suffix.size() && path[path.size() - suffix.size() - 1] == '/' &&
                                      std::string_view(path).substr(path.size() - suffix.size()) == suffix);
      if (!match) continue;
      size_t shared = sharedLeadingSegments(path, dirSegs);
      if (!best || shared > bestShared) {
        best = &path;
        bestShared = shared;
      }
    }
    if (best) return Found{*best, &files_.find(*best)->second};
    size_t slash = suffix.find('/');
    if (slash == std::string_view::npos) break;
    suffix.remove_prefix(slash + 1);
  }
  return std::nullopt;
}

}  // namespace vantor
