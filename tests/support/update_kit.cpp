/*
 * Builds update packages and signatures for tests. Packages are assembled in memory as a tar,
 * header by header, and then compressed; signatures come from the minisign command, run through
 * the shell on files in a scratch folder. Keys and signed files live in that folder and go with
 * it, and a failing key generation or signing command throws.
 */
#include "support/update_kit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zlib.h>

namespace vantor::test {

namespace fs = std::filesystem;

namespace {

// Writes width - 1 zero-padded octal digits and leaves the last byte as it was, which is the
// terminating NUL in a zeroed header. Mode 0755 in a field of 8 becomes "0000755".
void octal(char* field, std::size_t width, unsigned long long v) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llo", static_cast<int>(width - 1), v);
  std::memcpy(field, digits, width - 1);
}

Bytes gzip(const std::string& data) {
  z_stream s{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so that a single deflate call with Z_FINISH can complete the stream.
  Bytes out(deflateBound(&s, data.size()) + 64);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

Bytes tarGz(const std::vector<TarMember>& members) {
  std::string tar;
  for (const TarMember& m : members) {
    char h[512] = {0};
    std::strncpy(h, m.name.c_str(), 100);
    octal(h + 100, 8, m.mode);
    octal(h + 108, 8, 0);
    octal(h + 116, 8, 0);
    const bool file = m.type == '0';
    octal(h + 124, 12, file ? m.body.size() : 0);
    octal(h + 136, 12, 0);
    h[156] = m.type;
    // For members other than regular files the body is the link target, and no data blocks follow
    // the header.
    if (!file) std::strncpy(h + 157, m.body.c_str(), 100);
    // The literal is split because "\000" would be read as one octal escape.
    std::memcpy(h + 257, "ustar\0" "00", 8);
    // The checksum is summed with its own field filled with spaces, so this comes after every
    // other field is set. The digits and NUL then overwrite seven of them, and the last space
    // stays.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    std::snprintf(h + 148, 8, "%06o", sum);
    tar.append(h, 512);
    if (file) {
      tar += m.body;
      // Data fills whole 512-byte blocks: a body of 10 bytes gets 502 zeros, one of 512 none.
      tar.append((512 - m.body.size() % 512) % 512, '\0');
    }
  }
  // Two zero blocks end a tar archive.
  tar.append(1024, '\0');
  return gzip(tar);
}

Bytes fakePackage(const std::string& version) {
  const std::string top = "vantor-" + version + "-linux-x86_64/";
  return tarGz({{top, '5', "", 0755},
                {top + "bin/", '5', "", 0755},
                {top + "bin/vantor", '0', "#!/bin/sh\necho vantor " + version + "\n", 0755},
                {top + "share/vantor/assets/readme.txt", '0', "assets\n"}});
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "vantor_upd_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have taken write permission from the folder, which would keep its entries from
  // being removed. The error code keeps the destructor from throwing.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

bool haveMinisign() { return std::system("minisign -v >/dev/null 2>&1") == 0; }

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

MinisignKeys::MinisignKeys() : dir(scratch_.path) {
  // -W makes a key without a password, so signing never stops at a prompt.
  run("minisign -G -W -p '" + (dir / "k.pub").string() + "' -s '" + (dir / "k.key").string() + "' >/dev/null 2>&1");
}

std::string MinisignKeys::pubFile() const { return (dir / "k.pub").string(); }
std::string MinisignKeys::pubText() const { return readText(dir / "k.pub"); }

std::string MinisignKeys::keyLine() const {
  std::stringstream lines(pubText());
  std::string line, last;
  // The key is the last non-empty line, after the comment line.
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  return last;
}

std::string MinisignKeys::sign(const Bytes& bytes, const std::string& trustedComment, bool legacy) const {
  // Shared by all instances, so each call gets a file name of its own and earlier signatures are
  // not overwritten.
  static int counter = 0;
  const fs::path file = dir / ("f" + std::to_string(++counter));
  writeText(file, std::string(bytes.begin(), bytes.end()));
  run("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + (dir / "k.key").string() + "' -m '" + file.string() +
      "' -t '" + trustedComment + "' >/dev/null 2>&1");
  return readText(file.string() + ".minisig");
}

}  // namespace vantor::test
