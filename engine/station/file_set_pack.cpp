/*
 * Converts a file set to a JSON array and back, for storing inside a station document. Packing
 * chooses text or base64 for each file by how the set holds it and, for files on disk, by
 * extension and content. Unpacking checks each path and form before adding the file, and stops
 * with an error at the first bad entry, so a caller never gets half a set.
 */
#include "engine/station/file_set_pack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/utf8_text.h"
#include "engine/station/base64.h"

namespace vantor {

namespace {

// Robot description files picked from disk are text; meshes and pictures are not.
bool textKind(std::string_view path) {
  // Compared with the lowercased extension, so "ROBOT.URDF" matches. A path without a dot is not
  // text.
  static constexpr std::array<std::string_view, 9> kinds = {"urdf", "xacro", "yaml", "yml",   "xml",
                                                            "srdf", "launch", "txt", "json"};
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kinds.begin(), kinds.end(), ext) != kinds.end();
}

// Why the path would leave the set; empty when it stays inside.
std::string_view leaves(std::string_view path) {
  // Must come first, because front() on an empty view is undefined.
  if (path.empty()) return "is empty";
  if (path.front() == '/') return "is absolute";
  if (path.find('\\') != std::string_view::npos) return "holds a backslash";
  if (path.size() >= 2 && path[1] == ':') return "names a drive";
  size_t start = 0;
  // Walks the segments between slashes. In "a/../b" the second one, at offset 2, is ".." and is
  // refused, while "a..b" passes since only a whole segment counts. With <=, the empty segment
  // after a trailing slash is looked at too, and start then passes the size and ends the loop.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return "leaves the set";
    start = end + 1;
  }
  return {};
}

}  // namespace

nlohmann::ordered_json packFileSet(const FileSet& files) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const std::string& path : files.paths()) {
    const FileSet::Entry* entry = files.get(path);
    if (!entry) continue;
    if (entry->kind() == FileSet::Entry::Kind::Text) {
      out.push_back({{"path", path}, {"text", *entry->readText()}});
      continue;
    }
    std::optional<std::string> bytes = entry->read();
    if (!bytes) continue;
    // Only files picked from disk are tested for text; entries held as bytes stay base64 whatever
    // their extension. The UTF-8 check matters because JSON strings must be valid UTF-8, which the
    // extension alone does not promise.
    const bool asText = entry->kind() == FileSet::Entry::Kind::Handle && textKind(path) && isValidUtf8(*bytes) &&
                        bytes->find('\0') == std::string::npos;
    if (asText)
      out.push_back({{"path", path}, {"text", std::move(*bytes)}});
    else
      out.push_back({{"path", path}, {"b64", b64enc(*bytes)}});
  }
  return out;
}

std::shared_ptr<FileSet> unpackFileSet(const nlohmann::json& packed) {
  if (!packed.is_array()) throw Error("expected an array of files");
  auto files = std::make_shared<FileSet>();
  for (size_t i = 0; i < packed.size(); ++i) {
    const nlohmann::json& f = packed[i];
    // Counted from 1 for the message, so the entry at index 0 is "file 1".
    const std::string at = "file " + std::to_string(i + 1);
    if (!f.is_object()) throw Error(at + ": expected an object");
    const auto path = f.find("path");
    if (path == f.end() || !path->is_string()) throw Error(at + ": \"path\" must be a string");
    const std::string& p = path->get_ref<const std::string&>();
    // validUtf8 is applied because the path comes from the document and is quoted in the error
    // text.
    if (std::string_view why = leaves(p); !why.empty()) throw Error(at + ": path \"" + validUtf8(p) + "\" " + std::string(why));
    const auto text = f.find("text");
    const auto b64 = f.find("b64");
    // A "text" string wins when both forms are present. A "text" of another type is passed over,
    // and "b64" is tried instead.
    if (text != f.end() && text->is_string()) {
      files->add(p, FileSet::Entry::text(text->get<std::string>()));
    } else if (b64 != f.end() && b64->is_string()) {
      std::optional<std::string> bytes = b64dec(b64->get_ref<const std::string&>());
      if (!bytes) throw Error(at + " (\"" + validUtf8(p) + "\"): \"b64\" is not base64");
      files->add(p, FileSet::Entry::bytes(std::move(*bytes)));
    } else {
      throw Error(at + " (\"" + validUtf8(p) + "\"): needs a \"text\" or a \"b64\" string");
    }
  }
  return files;
}

}  // namespace vantor
