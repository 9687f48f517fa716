/*
 * Registers the commands that save files through a dialog, list picked robot folders and read
 * files from them. Both save commands end in one atomic write. Picking records each folder's
 * canonical path in exchange.picked, and a read is refused unless that record holds the file, so
 * picking comes before reading. The handlers keep a reference to the FileExchange, which must
 * outlive them.
 */
#include "host/file_exchange.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/atomic_file.h"
#include "engine/core/disk_file.h"
#include "engine/core/error.h"

namespace vantor {

namespace {

// The error thrown here reaches the caller as a HostError through CommandTable::run.
std::string textArg(const Request& request, const char* key) {
  const auto it = request.args.find(key);
  if (it == request.args.end() || !it->is_string()) throw Error(std::string("expected text in ") + key);
  return it->get<std::string>();
}

// Asks where to save and writes the whole content there, replacing a file whole or not at all.
HostAnswer saveThroughDialog(SaveDialog& dialog, const std::string& name, std::string_view content) {
  const std::optional<std::filesystem::path> path = dialog.ask(saveRequestFor(name));
  // Cancelling answers JSON null, not an error; a finished save answers the path.
  if (!path) return nlohmann::json(nullptr);
  writeFileAtomically(*path, content);
  return nlohmann::json(path->string());
}

HostAnswer pickRobotFolders(FileExchange& exchange) {
  const std::vector<std::filesystem::path> folders =
      exchange.folderDialog.chooseFolders("Choose robot folders (Ctrl+click for several)");
  std::vector<RobotFile> files;
  for (const std::filesystem::path& folder : folders) {
    listRobotFiles(folder, pickedFolderPrefix(folder), exchange.robotFileLimit, files);
    // With an error_code, a folder that cannot be resolved does not throw; it is just not recorded
    // as picked.
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    if (!ec) exchange.picked.add(std::move(canonical));
  }
  nlohmann::json entries = nlohmann::json::array();
  for (const RobotFile& f : files) entries.push_back({{"path", f.path}, {"abs", f.abs}, {"size", f.size}});
  return entries;
}

[[noreturn]] void cannotRead(const std::string& path, const std::string& reason) {
  throw Error("cannot read " + path + ": " + reason);
}

HostAnswer readPickedFile(const FileExchange& exchange, const std::string& path) {
  std::error_code ec;
  // Links and ".." are resolved before the check, so "/robots/a/../../etc/x" is judged by where it
  // really leads, not by how it begins.
  const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
  if (ec) cannotRead(path, ec.message());
  if (!exchange.picked.holds(canonical)) throw Error("That file is not in a folder you picked");
  // Read as a robot file: a pipe or device refused (it would block this thread for good), and no
  // more than a robot file's limit.
  std::string bytes;
  try {
    // Opens the canonical path that was checked, not the text the caller gave.
    bytes = readWholeFile(canonical, LinkPolicy::refuse);
  } catch (const Error& e) {
    cannotRead(path, e.what());
  }
  return Bytes(bytes.begin(), bytes.end());
}

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character stay intact.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Bytes above 0x7f fail either way: a signed char makes them negative, an unsigned one puts them
// above 0x7e.
bool printableAsciiOrTab(const std::string& s) {
  for (const char c : s)
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  return true;
}

}  // namespace

SaveRequest saveRequestFor(const std::string& name) {
  // Only the file name is suggested: folders in a name that came from a file (a robot's name) must
  // not lead the dialog elsewhere.
  const std::filesystem::path suggested = std::filesystem::path(name).filename();
  SaveRequest request{"Save", suggested.string(), {}};
  const std::string ext = suggested.extension().string();
  // "arm.urdf" gives "URDF file" with "*.urdf" first; a name with no extension, or just a final
  // dot, gets only "All files".
  if (ext.size() > 1) request.filters.push_back({upperAscii(ext.substr(1)) + " file", {"*" + ext}});
  request.filters.push_back({"All files", {"*"}});
  return request;
}

std::string rawFileName(const Request& request) {
  // The lookup is exact, so header names must be stored in lower case.
  const auto it = request.headers.find("x-name");
  if (it == request.headers.end() || it->second.empty() || !printableAsciiOrTab(it->second)) return "file.bin";
  return it->second;
}

void addFileExchangeCommands(CommandTable& table, FileExchange& exchange) {
  table.add("save_file", [&exchange](const Request& r) {
    return saveThroughDialog(exchange.saveDialog, textArg(r, "name"), textArg(r, "contents"));
  });
  table.add("save_bytes", [&exchange](const Request& r) -> HostAnswer {
    if (!r.body) return HostError{"expected raw bytes"};
    // A view into the request's body without copying; it stays valid because the save finishes
    // before the handler returns.
    const std::string_view content(reinterpret_cast<const char*>(r.body->data()), r.body->size());
    return saveThroughDialog(exchange.saveDialog, rawFileName(r), content);
  });
  table.add("pick_robot_folders", [&exchange](const Request&) { return pickRobotFolders(exchange); });
  table.add("read_picked_file", [&exchange](const Request& r) { return readPickedFile(exchange, textArg(r, "path")); });
}

}  // namespace vantor
