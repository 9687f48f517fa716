// libFuzzer harness for the file-reference lookup. The input is a list of paths, one a line, then a
// line "@@", then references, one a line as "dir|reference". A path line "folder/package.xml|name"
// makes a package manifest giving that name. Each reference is looked up in the set of those paths,
// and each is also the filename of a xacro include, so package://, file://, $(find …), relative and
// absolute forms and the tail match meet the same files. A lookup answers one of the set's own files
// or nothing, and a package:// reference to a package of the set answers a file of a package of that
// name; normalised paths stay as they are when normalised again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/utf8_text.h"
#include "engine/core/xml_text.h"
#include "engine/description/fileset.h"
#include "engine/description/xacro.h"

namespace {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void checkNormalised(std::string_view path) {
  const std::string n = vantor::FileSet::norm(path);
  if (vantor::FileSet::norm(n) != n || !vantor::isValidUtf8(n)) __builtin_trap();
  if (n.starts_with('/') || n.ends_with('/') || n.find("//") != std::string::npos) __builtin_trap();
  for (std::string_view seg : {"./", "../"})
    if (n.starts_with(seg) || n.find("/" + std::string(seg)) != std::string::npos) __builtin_trap();
  if (n == "." || n == ".." || n.ends_with("/.") || n.ends_with("/..")) __builtin_trap();
}

// A package:// reference to a package that the set holds resolves inside a package of that name.
void checkPackage(const vantor::FileSet& files, std::string_view reference, const std::string& path) {
  while (!reference.empty() && (reference.front() == ' ' || reference.front() == '\t')) reference.remove_prefix(1);
  if (!reference.starts_with("package://")) return;
  reference.remove_prefix(10);
  const std::string name(reference.substr(0, reference.find_first_of("/\\")));
  if (name.empty() || !files.packageFolder(name, "")) return;
  const std::optional<std::string> folder = files.packageOf(path);
  if (!folder || files.packageName(*folder) != name) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find("\n@@\n");
  std::string_view pathText = input.substr(0, cut);
  std::string_view refText = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);

  vantor::FileSet files;
  for (std::string_view line : lines(pathText)) {
    const size_t bar = line.find('|');
    const std::string_view path = line.substr(0, bar);
    checkNormalised(path);
    if (bar == std::string_view::npos)
      files.add(path, vantor::FileSet::Entry::text("<robot/>"));
    else
      files.add(path, vantor::FileSet::Entry::text("<package><name>" + vantor::escXml(line.substr(bar + 1)) +
                                                   "</name></package>"));
  }
  std::string main = "<robot xmlns:xacro=\"http://www.ros.org/wiki/xacro\">";
  for (std::string_view line : lines(refText)) {
    const size_t bar = line.find('|');
    std::string_view dir = bar == std::string_view::npos ? std::string_view() : line.substr(0, bar);
    std::string_view reference = bar == std::string_view::npos ? line : line.substr(bar + 1);
    if (auto found = files.find(reference, dir)) {
      if (files.get(found->path) != found->entry) __builtin_trap();
      checkNormalised(found->path);
      checkPackage(files, reference, found->path);
    }
    main += "<xacro:include filename=\"" + vantor::escXml(reference) + "\"/>";
  }
  files.add("fuzz_main.xacro", vantor::FileSet::Entry::text(main + "</robot>"));
  try {
    vantor::Xacro::run(files, "fuzz_main.xacro", {});
  } catch (const vantor::Error&) {
  }
  return 0;
}
