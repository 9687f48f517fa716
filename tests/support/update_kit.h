#pragma once
// What the updater's tests need around it: gzip'd tar archives built member by member (safe or
// not), a key pair made and files signed by the real minisign tool, and a scratch folder.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/host_client.h"

namespace vantor::test {

struct TarMember {
  std::string name;
  char type = '0';  // '0' file, '5' folder, '2' symbolic link, '1' hard link
  std::string body;  // a file's contents or a link's target
  unsigned mode = 0644;
};

Bytes tarGz(const std::vector<TarMember>& members);

// A package tree "vantor-VERSION-linux-x86_64/" whose bin/vantor is a shell script printing
// "vantor VERSION".
Bytes fakePackage(const std::string& version);

// A fresh folder below the system's temporary folder, removed with the object.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  std::filesystem::path path;
};

bool haveMinisign();

// A key pair made with `minisign -G -W` in its own folder.
struct MinisignKeys {
  MinisignKeys();

private:
  ScratchDir scratch_;

public:
  std::filesystem::path dir;
  std::string pubFile() const;   // the .pub file's path
  std::string pubText() const;   // the .pub file's text
  std::string keyLine() const;   // its base64 key line
  // The .minisig text minisign writes for bytes with this trusted comment; legacy: "-l".
  std::string sign(const Bytes& bytes, const std::string& trustedComment, bool legacy = false) const;
};

std::string readText(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

}  // namespace vantor::test
