/*
 * Turns a gzip-compressed tar held in memory into files, directories and symbolic links below a
 * folder. unpackTarGz inflates the whole archive first, then walks it in 512-byte blocks: a
 * header, its data, padding. Long-name members only leave a pending name or link text, which the
 * next ordinary member uses up. Names and links are checked before that member is written, and the
 * first bad one throws, leaving earlier members on disk.
 */
#include "host/tar_unpack.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <zlib.h>

#include "engine/core/error.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 512;

[[noreturn]] void damaged(const std::string& why) { throw Error("The update package is damaged: " + why); }
[[noreturn]] void unsafe(const std::string& name) { throw Error("The update package holds an unsafe member: " + name); }

// A header text field ends at its first NUL but may fill all n bytes without one, so the length is
// capped at n.
std::string field(const std::uint8_t* p, std::size_t n) {
  const void* end = std::memchr(p, 0, n);
  return std::string(reinterpret_cast<const char*>(p), end ? static_cast<const std::uint8_t*>(end) - p : n);
}

// Octal digits up to the first NUL, with spaces skipped: "0000755" gives 493, which is mode 0755.
// A set top bit in the first byte selects the big-endian binary form instead.
std::uint64_t number(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  if (p[0] & 0x80) {  // base-256, for sizes over 8 GiB
    for (std::size_t i = 1; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }
  for (std::size_t i = 0; i < n && p[i]; ++i) {
    if (p[i] == ' ') continue;
    if (p[i] < '0' || p[i] > '7') damaged("a header number is not octal");
    v = v * 8 + (p[i] - '0');
  }
  return v;
}

// The member's path relative to the folder, with "." components dropped; refused when absolute or
// when it climbs.
fs::path memberPath(const std::string& name) {
  if (name.empty() || name.front() == '/') unsafe(name);
  fs::path out;
  // A trailing slash yields an empty part, so "./share/" becomes "share" and "./" becomes an empty
  // path. "a/../b" is refused, not resolved.
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") unsafe(name);
    if (part.empty() || part == ".") continue;
    out /= part;
  }
  return out;
}

// Whether a lexically normalised path stays at or below root.
bool inside(const fs::path& path, const fs::path& root) {
  const fs::path rel = path.lexically_normal().lexically_relative(root.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

// Refuses a member whose folders include a link: writing through it could land anywhere.
void noLinkOnTheWay(const fs::path& dest, const fs::path& rel, const std::string& name) {
  fs::path at = dest;
  for (const fs::path& part : rel.parent_path()) {
    at /= part;
    if (fs::is_symlink(fs::symlink_status(at))) unsafe(name);
  }
  // The last component counts too: opening an existing link for writing would write to what it
  // points at.
  if (fs::is_symlink(fs::symlink_status(dest / rel))) unsafe(name);
}

// Each record is "LENGTH key=value" and a newline, where LENGTH counts the whole record, itself
// included. "16 path=bin/app" has its space at 2, so 16 - 2 - 2 = 12 bytes are taken:
// "path=bin/app".
void paxRecords(const std::string& text, std::optional<std::string>& path, std::optional<std::string>& link) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    if (space == std::string::npos) damaged("a pax header is malformed");
    const std::string digits = text.substr(at, space - at);
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
      damaged("a pax header is malformed");
    const std::size_t length = std::stoul(digits);
    // At least one byte must follow the space, or the subtraction below would wrap around.
    if (length <= space - at + 1 || at + length > text.size()) damaged("a pax header is malformed");
    const std::string record = text.substr(space + 1, at + length - space - 2);
    const std::size_t eq = record.find('=');
    if (eq != std::string::npos) {
      const std::string key = record.substr(0, eq);
      if (key == "path") path = record.substr(eq + 1);
      if (key == "linkpath") link = record.substr(eq + 1);
    }
    at += length;
  }
}

void writeFile(const fs::path& file, const std::uint8_t* data, std::size_t size, std::uint64_t mode) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Tested after close, so a failed open, write or final flush all end here.
  if (!out) throw Error("Could not write " + file.string());
  fs::permissions(file, static_cast<fs::perms>(mode & 0777), fs::perm_options::replace);
}

}  // namespace

Bytes gunzip(const Bytes& gz) {
  z_stream s{};
  if (inflateInit2(&s, 16 + MAX_WBITS) != Z_OK) damaged("the decompressor could not start");
  Bytes out;
  s.next_in = const_cast<Bytef*>(gz.data());
  s.avail_in = static_cast<uInt>(gz.size());
  std::uint8_t chunk[65536];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    s.next_out = chunk;
    s.avail_out = sizeof chunk;
    rc = inflate(&s, Z_NO_FLUSH);
    // A truncated stream runs out of input and gets Z_BUF_ERROR on a later call, which ends the
    // loop.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&s);
      damaged(rc == Z_BUF_ERROR ? "it ends too early" : "it is not a valid gzip stream");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - s.avail_out));
  }
  inflateEnd(&s);
  return out;
}

void unpackTarGz(const Bytes& archive, const fs::path& dest) {
  const Bytes tar = gunzip(archive);
  std::optional<std::string> longName, longLink;
  std::size_t at = 0;
  while (true) {
    if (at + kBlock > tar.size()) damaged("the archive ends without its end marker");
    const std::uint8_t* h = tar.data() + at;
    if (std::all_of(h, h + kBlock, [](std::uint8_t b) { return b == 0; })) return;
    const std::uint64_t size = number(h + 124, 12);
    const char type = static_cast<char>(h[156]);
    const std::size_t dataAt = at + kBlock;
    // dataAt is at most tar.size() here, so the subtraction cannot wrap, and a huge size stops
    // before the rounding below can overflow.
    if (size > tar.size() - dataAt) damaged("a member runs past the end of the archive");
    // Data is padded to whole blocks: 513 bytes advance by 1024, 0 bytes by nothing.
    at = dataAt + (size + kBlock - 1) / kBlock * kBlock;
    const std::uint8_t* data = tar.data() + dataAt;
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (type == 'x') {
      paxRecords(body, longName, longLink);
      continue;
    }
    if (type == 'g') continue;
    if (type == 'L' || type == 'K') {
      (type == 'L' ? longName : longLink) = field(data, size);
      continue;
    }
    std::string name = field(h, 100);
    if (field(h + 257, 5) == "ustar" && h[345]) name = field(h + 345, 155) + "/" + name;
    // Exchanged for nothing, so a long name serves one member only.
    if (longName) name = *std::exchange(longName, std::nullopt);
    std::string link = field(h + 157, 100);
    if (longLink) link = *std::exchange(longLink, std::nullopt);
    const fs::path rel = memberPath(name);
    if (rel.empty()) continue;  // the archive's "./"
    noLinkOnTheWay(dest, rel, name);
    const fs::path target = dest / rel;
    fs::create_directories(target.parent_path());
    const std::uint64_t mode = number(h + 100, 8);
    switch (type) {
      case '0':
      case '\0':
      case '7':
        writeFile(target, data, size, mode);
        break;
      case '5':
        fs::create_directories(target);
        break;
      case '2':
        // A link resolves from its own folder: in "bin", "../lib" stays inside dest while
        // "../../lib" leaves it.
        if (link.empty() || link.front() == '/' || !inside(target.parent_path() / link, dest)) unsafe(name);
        fs::create_symlink(link, target);
        break;
      default:
        unsafe(name);
    }
  }
}

}  // namespace vantor
