/*
 * Finds the robot descriptions in a file set and the arguments they take, without building
 * anything. The survey looks at the texts the set already holds, groups the candidates by the
 * folder that belongs to them and puts the best score first. Arguments are gathered in two steps,
 * from the XML declarations and then from the places that use them, so a broken or partial file
 * still yields some.
 */
#include "engine/robot/import_survey.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <pugixml.hpp>

#include "engine/description/main_file.h"

namespace vantor {

namespace {

// The cast is needed because std::isalnum is undefined for negative char values, which UTF-8 bytes
// can be.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

// The character after the match must end the name, so "<link name=" and "<link>" count while
// "<linkage>" does not.
bool hasLinkElement(std::string_view text) {
  for (size_t at = text.find("<link"); at != std::string_view::npos; at = text.find("<link", at + 1))
    if (at + 5 < text.size() && !isNameChar(text[at + 5])) return true;
  return false;
}

std::string_view lastSegment(std::string_view folder) { return folder.substr(folder.rfind('/') + 1); }

// The names of $(arg name) uses in text, each once, in the order met.
std::vector<std::string> argUses(std::string_view text) {
  std::vector<std::string> names;
  constexpr std::string_view open = "$(arg";
  for (size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
    size_t start = at + open.size();
    // A blank must follow, which rules out longer words such as "$(args x)".
    if (start >= text.size() || (text[start] != ' ' && text[start] != '\t')) continue;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    size_t end = start;
    while (end < text.size() && isNameChar(text[end])) ++end;
    if (end == start) continue;
    std::string name(text.substr(start, end - start));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::string importRoot(const FileSet& files, std::string_view path) {
  // An enclosing package wins. Otherwise the walk goes upwards to the parent of a description
  // folder: if "urdf" is one, "bot/urdf/arm.urdf" gives "bot". A top-level folder is not tested,
  // so "urdf/arm.urdf" stays with "urdf".
  if (std::optional<std::string> pkg = files.packageOf(path)) return *pkg;
  const std::string own = dirOf(path);
  for (std::string d = own; d.find('/') != std::string::npos; d = dirOf(d))
    if (isDescriptionFolder(lastSegment(d))) return dirOf(d);
  return own;
}

int importScore(const FileSet& files, std::string_view path) {
  const FileSet::Entry* e = files.get(path);
  // A file that is absent or cannot be read scores 0, the same as one that earns nothing.
  if (!e) return 0;
  if (const std::string* text = e->heldText()) return mainFileScore(path, *text);
  std::optional<std::string> text = e->readText();
  return text ? mainFileScore(path, *text) : 0;
}

ImportSurvey surveyFiles(const FileSet& files, size_t other) {
  ImportSurvey out;
  out.counts.other = other;
  std::set<std::string_view> tops;
  std::map<std::string, std::vector<ImportCandidate>> byRoot;
  for (const std::string& path : files.paths()) {
    const FileSet::Entry* e = files.get(path);
    const std::string* text = e ? e->heldText() : nullptr;
    // Whatever the set holds no text for is counted as a mesh.
    ++(text ? out.counts.texts : out.counts.meshes);
    // The views point into the path strings, so after the loop only their number is used.
    if (const size_t slash = path.find('/'); slash != std::string::npos) tops.insert(std::string_view(path).substr(0, slash));
    if (!text || !isRobotCandidate(path, *text)) continue;
    byRoot[importRoot(files, path)].push_back(
        {path, mainFileScore(path, *text), hasLinkElement(*text) || callsXacroMacro(*text)});
  }
  out.counts.folders = tops.size();
  for (auto& [root, list] : byRoot) {
    std::sort(list.begin(), list.end(), [](const ImportCandidate& a, const ImportCandidate& b) {
      // Equal scores fall back to the path, which gives the same order on every run.
      return a.score != b.score ? a.score > b.score : a.path < b.path;
    });
    out.groups.push_back({root, std::move(list)});
  }
  return out;
}

bool isXacroCandidate(std::string_view path, std::string_view text) {
  constexpr std::string_view ext = ".xacro";
  const bool named = path.size() >= ext.size() &&
                     std::equal(ext.begin(), ext.end(), path.end() - ext.size(),
                                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return named || text.find("<xacro:") != std::string_view::npos;
}

// Text that does not parse skips the declarations, and every argument then comes from its uses.
std::vector<ImportArg> xacroArgsOf(std::string_view text) {
  std::vector<ImportArg> out;
  pugi::xml_document doc;
  if (doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
    std::vector<pugi::xml_node> args;
    struct Collect : pugi::xml_tree_walker {
      std::vector<pugi::xml_node>* into;
      bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && std::string_view(node.name()) == "xacro:arg") into->push_back(node);
        return true;
      }
    } collect;
    collect.into = &args;
    doc.traverse(collect);
    for (const pugi::xml_node& node : args) {
      const std::string name = node.attribute("name").value();
      // The first declaration of a name counts; later ones and nameless ones are passed over.
      if (name.empty() || std::any_of(out.begin(), out.end(), [&](const ImportArg& a) { return a.name == name; })) continue;
      ImportArg arg{name, std::nullopt, "", true};
      // An empty default is still a default, so default="" makes the argument optional.
      if (pugi::xml_attribute def = node.attribute("default")) {
        arg.def = def.value();
        arg.value = def.value();
        arg.required = false;
      }
      out.push_back(std::move(arg));
    }
  }
  // Adds names that are used but declared nowhere in this text; with no default known, they are
  // required.
  for (std::string& name : argUses(text))
    if (std::none_of(out.begin(), out.end(), [&](const ImportArg& a) { return a.name == name; }))
      out.push_back({std::move(name), std::nullopt, "", true});
  return out;
}

}  // namespace vantor
