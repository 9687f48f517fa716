/*
 * Expands xacro tags, ${…} expressions and $(…) commands into a plain XML document. Expander
 * parses the main file and walks it in document order: expandNode copies ordinary elements and
 * hands xacro: elements to directive, which defines names or recurses into includes, macro calls
 * and blocks. Properties written as text are normally evaluated on first use, so each carries the
 * scope and file it was defined in, and Within switches to those for the time of the work. Limits
 * on steps, depth, stack and output end a run by throwing Error.
 */
#include "engine/description/xacro.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/core/error.h"
#include "engine/core/utf8_text.h"
#include "engine/core/xml_text.h"
#include "engine/description/xacro_expr.h"
#include "engine/description/xacro_scope.h"
#include "engine/description/yaml.h"

namespace vantor {

namespace {

// Deeper element nesting than any robot file has; it bounds the expander's recursion.
constexpr int kMaxElementDepth = 1000;
// Properties, macros, includes and elements nest inside each other in any mix; rather than bound each
// kind alone, the run stops when its recursion has used this much stack (threads get 8 MiB).
constexpr size_t kStackBudget = size_t(4) << 20;

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // Without this return, an all-blank text would pass npos to substr as its start, which throws.
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Attributes that match are left out wherever attributes are copied to the output.
bool isNamespaceDecl(std::string_view name) { return name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

// XML names as the parser reads them back: no blanks, quotes, brackets or other markup characters.
bool isXmlName(std::string_view s) {
  if (s.empty()) return false;
  unsigned char first = static_cast<unsigned char>(s[0]);
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are let through. A digit, '-' or
  // '.' may follow but not come first.
  if (!(std::isalpha(first) || first == '_' || first == ':' || first >= 0x80)) return false;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (!(std::isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.' || c >= 0x80)) return false;
  }
  return true;
}

std::vector<std::string> splitWords(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// Property values that read as numbers are numbers, and true, True, false and False are booleans,
// as xacro reads them: a macro parameter no_prefix:=false is false in ${'' if no_prefix else …}.
Value literalOrSelf(Value v) {
  double d;
  if (!v.isText()) return v;
  // Numbers are tried first, so "1" becomes the number 1 rather than true, and "007" becomes 7 and
  // loses its zeros.
  if (parseNumericText(v.str, d)) return Value::number(d);
  if (v.str == "true" || v.str == "True") return Value::boolean(true);
  if (v.str == "false" || v.str == "False") return Value::boolean(false);
  return v;
}

// "a b:=1 c:='x y' *d **e f:=^|2": tokens split on blanks outside quote marks.
std::vector<XParam> parseParams(std::string_view text) {
  std::vector<std::string> tokens;
  std::string cur;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      // Quote marks stay in the token for now; they are stripped below once the default has been
      // cut out. A quote mark of the other sort inside does not end the quoted part.
      cur += c;
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      cur += c;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) tokens.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) tokens.push_back(std::move(cur));

  std::vector<XParam> params;
  for (const std::string& tok : tokens) {
    XParam p;
    // Must be tested before the single star, since "**e" starts with one too.
    if (tok.rfind("**", 0) == 0) {
      p.name = tok.substr(2);
      p.block = 2;
    } else if (tok[0] == '*') {
      p.name = tok.substr(1);
      p.block = 1;
    } else if (size_t eq = tok.find('='); eq != std::string::npos) {
      // For "b:=1" the '=' is at 2 with a colon before it, so the name is the first character.
      // "b=1" is accepted as well.
      bool colon = eq > 0 && tok[eq - 1] == ':';
      p.name = tok.substr(0, colon ? eq - 1 : eq);
      std::string def = tok.substr(eq + 1);
      if (def.size() >= 2 && (def[0] == '\'' || def[0] == '"') && def.back() == def[0]) def = def.substr(1, def.size() - 2);
      // "^" alone inherits and has no fallback, while "^|2" inherits with 2 as the default. call()
      // tries the inherited property first.
      if (def == "^") {
        p.inherit = true;
      } else if (def.rfind("^|", 0) == 0) {
        p.inherit = true;
        p.def = def.substr(2);
      } else {
        p.def = std::move(def);
      }
    } else {
      p.name = tok;
    }
    params.push_back(std::move(p));
  }
  return params;
}

// Holds the state of one expansion: scopes, argument values, parsed files, warnings and the
// counters behind the limits. Macros, blocks and properties refer to nodes and scopes by handle or
// pointer, so docs_ and scopes_ must keep them in place while they are in use.
class Expander : public ExprHost {
public:
  Expander(const FileSet& files, const std::map<std::string, std::string>& args) : files_(files) {
    // The first scope is the global one. It stays for the whole run, as call() removes only scopes
    // it has made itself.
    scopes_.emplace_back();
    scope_ = &scopes_.back();
    // Argument values come from a command line or a station file: any bytes.
    for (const auto& [name, value] : args) {
      if (isValidUtf8(name) && isValidUtf8(value)) {
        args_.emplace(name, value);
        continue;
      }
      args_[validUtf8(name)] = validUtf8(value);
      warn("argument " + validUtf8(name) + ": invalid UTF-8 replaced by U+FFFD");
    }
  }

  XacroResult run(std::string_view path) {
    // checkStack measures from here, so this has to be set before anything is expanded.
    stackBase_ = stackPosition();
    std::string main = FileSet::norm(path);
    const FileSet::Entry* entry = files_.get(main);
    std::optional<std::string> text = entry ? entry->readText() : std::nullopt;
    if (!text) throw Error("cannot read " + std::string(path));
    pugi::xml_node srcRoot = parse(main, std::move(*text)).document_element();
    src_ = {main, dirOf(main)};

    XacroResult result;
    std::string rootName = srcRoot.name();
    // A root written as <xacro:robot> comes out as <robot>. The root is handled here and never
    // goes through directive.
    if (rootName.rfind("xacro:", 0) == 0) rootName.erase(0, 6);
    pugi::xml_node outRoot = result.doc.append_child(rootName.empty() ? "robot" : rootName.c_str());
    for (pugi::xml_attribute a : srcRoot.attributes())
      if (!isNamespaceDecl(a.name())) setAttribute(outRoot, a.name(), textOf(a.value()));
    // The root's own attributes were substituted just before, so they cannot use properties or
    // argument defaults that its children define.
    expandChildren(srcRoot, outRoot, 0);

    result.args = std::move(decls_);
    result.warnings = std::move(warnings_);
    return result;
  }

  // ExprHost
  std::optional<Value> property(const std::string& name) override {
    // The shared pointer keeps the property alive during evaluation, even if its entry in the
    // scope is replaced meanwhile.
    std::shared_ptr<XProperty> p = scope_->prop(name);
    if (!p) return std::nullopt;
    return evaluate(*p, name);
  }

  Value loadYaml(const std::string& file) override {
    auto found = files_.find(file, src_.dir);
    std::optional<std::string> text = found ? found->entry->readText() : std::nullopt;
    if (!text) throw Error("load_yaml: file not found: " + file);
    // Keyed by the resolved path, so two spellings that lead to one file share one parsed value.
    auto it = yaml_.find(found->path);
    if (it == yaml_.end()) {
      if (!isValidUtf8(*text)) {
        text = validUtf8(*text);
        warn("invalid UTF-8 in " + found->path + " replaced by U+FFFD");
      }
      it = yaml_.emplace(found->path, parseYAML(*text)).first;
    }
    return it->second;
  }

  Value arg(const std::string& name) override {
    auto it = args_.find(name);
    if (it == args_.end()) throw Error("$(arg " + name + "): undefined argument (" + src_.file + ")");
    // An argument stays text here, even "3". It becomes a number or boolean when it passes through
    // literalOrSelf as a property or macro parameter.
    return Value::text(it->second);
  }

  // Each warning once, in the order found.
  void warn(const std::string& message) override {
    if (warned_.insert(message).second) warnings_.push_back(message);
  }

  const std::string& file() const override { return src_.file; }

private:
  const FileSet& files_;
  std::map<std::string, std::string> args_;
  std::vector<ArgDecl> decls_;
  std::set<std::string, std::less<>> declared_;
  std::vector<std::string> warnings_;
  std::set<std::string, std::less<>> warned_;
  int depth_ = 0;      // includes and macro calls, one counter
  uintptr_t stackBase_ = 0;
  size_t steps_ = 0;
  size_t outputText_ = 0;
  ExprCache exprs_;
  XSource src_;
  XScope* scope_ = nullptr;
  // A deque fits because adding or removing at its end leaves the other scopes at their addresses.
  std::deque<XScope> scopes_;  // the live scopes; properties evaluated later keep pointers into them
  // Documents in a map do not move when others are added, so node handles into them stay good.
  std::map<std::string, pugi::xml_document, std::less<>> docs_;  // parsed once; macro bodies point into them
  std::map<std::string, Value, std::less<>> yaml_;

  // Switches the file, folder and scope for a while; restores them on the way out, errors included.
  class Within {
  public:
    // src is taken by value, so the new source is already a separate copy when the current one is
    // moved away. Objects of this class live on the stack, so nested switches are undone in
    // reverse order.
    Within(Expander& x, XSource src, XScope* scope) : x_(x), src_(std::move(x.src_)), scope_(x.scope_) {
      x_.src_ = std::move(src);
      x_.scope_ = scope;
    }
    ~Within() {
      x_.src_ = std::move(src_);
      x_.scope_ = scope_;
    }

  private:
    Expander& x_;
    XSource src_;
    XScope* scope_;
  };

  // The pointer stays good until call() removes the scope; a pinned scope is kept.
  XScope* newScope(XScope* parent) {
    scopes_.emplace_back();
    scopes_.back().parent = parent;
    return &scopes_.back();
  }

  const pugi::xml_document& parse(const std::string& path, std::string text) {
    // A file parsed before is returned as it was, and the text passed in is ignored.
    auto it = docs_.find(path);
    if (it != docs_.end()) return it->second;
    // The document is loaded in its final place in the map. On failure the entry is erased, so a
    // broken document is never found there as if it had been parsed.
    pugi::xml_document& doc = docs_[path];
    pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res) {
      std::string message = "XML error in " + path + ", " + xmlErr(res, text);
      docs_.erase(path);
      throw Error(message);
    }
    if (!doc.document_element()) {
      docs_.erase(path);
      throw Error("XML error in " + path + ", no root element");
    }
    if (replaceInvalidUtf8(doc)) warn("invalid UTF-8 in " + path + " replaced by U+FFFD");
    return doc;
  }

  // Counts every node visited and every macro call. This stops growth that is wide rather than
  // deep: a macro calling itself twice makes 2^19 = 524288 calls at the nineteenth level alone,
  // more than the limit.
  void step() {
    if (++steps_ > Xacro::kMaxSteps) throw Error("xacro expansion too large (more than 500000 steps)");
    checkStack();
  }

  // The frame address, not a local's: under a sanitizer that moves locals to the heap (ASan's
  // detect_stack_use_after_return) only the frame address follows the real stack.
  static uintptr_t stackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

  void checkStack() const {
    const uintptr_t at = stackPosition();
    // The distance is taken in either direction, so it does not matter which way the stack grows.
    if ((at < stackBase_ ? stackBase_ - at : at - stackBase_) > kStackBudget)
      throw Error("xacro nesting too deep (" + src_.file + ")");
  }

  // A running total of text and attribute values, without names and markup. A value that is later
  // overwritten still counts.
  void wrote(size_t bytes) {
    outputText_ += bytes;
    if (outputText_ > Xacro::kMaxOutputText) throw Error("xacro output too large (more than 64 MiB)");
  }

  void setAttribute(pugi::xml_node out, const char* name, const std::string& value) {
    wrote(value.size());
    // An existing attribute is overwritten, so xacro:attribute can replace one copied from the
    // source element.
    pugi::xml_attribute a = out.attribute(name);
    if (!a) a = out.append_attribute(name);
    a.set_value(value.c_str());
  }

  // ---- Substitution

  Value evaluate(XProperty& p, const std::string& name) {
    // Once evaluated, a property keeps its value. With a defined as ${b} and b as 1, a use of a
    // fixes it at 1, and setting b to 2 later does not change it.
    if (p.kind == XProperty::Kind::Value) return p.value;
    if (p.kind == XProperty::Kind::Block)
      throw Error("property " + name + " is a block and has no value (" + src_.file + ")");
    // Catches a property that needs itself, directly or through others: the flag is still set when
    // the chain comes back to it.
    if (p.evaluating) throw Error("circular property definition: " + name);
    checkStack();
    p.evaluating = true;
    Value v;
    {
      // The text is evaluated where it was defined, not where it is used, so names and relative
      // files resolve as its writer saw them.
      Within within(*this, p.source, p.scope);
      v = literalOrSelf(substitute(p.raw));
    }
    p.evaluating = false;
    // From here on the first test above answers at once, and the text is no longer needed.
    p.kind = XProperty::Kind::Value;
    p.value = v;
    p.raw.clear();
    return v;
  }

  Value evalText(std::string_view expression) { return evalExpr(exprs_.compile(expression, src_.file), *this); }

  // $(find package): its package:// URL, resolved later by the file set. After "file://" the URL
  // must be a path: see packagePath.
  std::string findPackage(const std::string& name, bool asPath) {
    if (!asPath) return "package://" + name;
    return packagePath(name);
  }

  // A package as an absolute path: where its folder lies on disk when the set knows, else its
  // folder in the set written absolute (its name when the set holds no such package). The file
  // set resolves either form inside that package.
  std::string packagePath(const std::string& name) {
    std::optional<std::string> folder = files_.packageFolder(name, src_.dir);
    if (!folder) return "/" + name;
    if (std::optional<std::filesystem::path> disk = files_.diskFolder(*folder)) {
      std::string at = disk->generic_string();
      if (!at.starts_with("/")) at.insert(0, "/");
      return at;
    }
    return "/" + *folder;
  }

  // "file://" in front of a $(find) made earlier (a property holding "$(find P)/meshes" used as
  // "file://${dir}/m.stl") gives "file://package://P/…": the package becomes its absolute path.
  std::string absoluteFileUrls(std::string text) {
    constexpr std::string_view marker = "file://package://";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      const size_t nameAt = at + marker.size();
      const size_t end = std::min(text.find('/', nameAt), text.size());
      // A marker with no package name is left alone; the search goes on one character further, so
      // the loop still advances.
      if (end == nameAt) continue;
      const std::string path = packagePath(text.substr(nameAt, end - nameAt));
      text.replace(at + 7, end - at - 7, path);
    }
    return text;
  }

  // A text's $(…) command; `before` is what the text holds in front of it.
  std::string command(std::string_view body, std::string_view before, bool& known) {
    std::vector<std::string> words = splitWords(body);
    known = true;
    if (words.empty()) return known = false, std::string();
    const std::string& cmd = words[0];
    auto rest = [&](size_t from) {
      std::string out;
      for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
      return out;
    };
    if (cmd == "arg" && words.size() == 2) return arg(words[1]).str;
    if (cmd == "find" && words.size() == 2) return findPackage(words[1], before.ends_with("file://"));
    // Both give empty text, so the output does not depend on the environment of the process.
    if (cmd == "env" || cmd == "cwd") return "";
    // The variable is never looked up. The words after its name are the result, so "optenv X a b"
    // gives "a b".
    if (cmd == "optenv" && words.size() >= 2) return rest(2);
    if (cmd == "dirname" && words.size() == 1) return "/" + src_.dir;
    if (cmd == "eval") {
      // The expression is cut from the body as written, not joined from the words, so blanks
      // inside its quoted strings survive.
      size_t at = body.find("eval");
      return valueText(evalText(body.substr(at + 4)));
    }
    known = false;
    return "";
  }

  // $(command …) forms; unknown commands stay as they are written.
  std::string commands(std::string_view s) {
    std::string out;
    size_t i = 0;
    for (;;) {
      size_t at = s.find("$(", i);
      size_t close = at == std::string_view::npos ? at : s.find(')', at + 2);
      // With no command left, or one that is never closed, the rest is copied as it stands.
      if (close == std::string_view::npos) {
        out += s.substr(i);
        return out;
      }
      out += s.substr(i, at - i);
      bool known;
      std::string value = command(s.substr(at + 2, close - at - 2), out, known);
      if (known)
        out += value;
      else
        out += s.substr(at, close + 1 - at);
      i = close + 1;
    }
  }

  // The end of the ${ … } that opens at `at`: nested braces counted outside quoted strings.
  static size_t closingBrace(std::string_view s, size_t at) {
    int depth = 0;
    char quote = 0;
    // Starts on the opening brace itself, which raises depth to 1. In "${a}" the brace at index 3
    // brings it back to 0 and 3 is returned.
    for (size_t i = at + 1; i < s.size(); ++i) {
      char c = s[i];
      if (quote) {
        // A backslash in a quoted string skips the next character, so an escaped quote does not
        // end the string.
        if (c == '\\')
          ++i;
        else if (c == quote)
          quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // The text with its substitutions made; a text that is one ${…} keeps the expression's value.
  Value substitute(std::string_view original) {
    if (original.find('$') == std::string_view::npos) return Value::text(std::string(original));
    // Commands run before expressions, so they can supply parts of one: with n given as 3,
    // "${$(arg n)*2}" is evaluated as 3*2.
    std::string s = commands(original);
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
      size_t at = s.find('$', i);
      if (at == std::string::npos) {
        out.append(s, i);
        break;
      }
      out.append(s, i, at - i);
      // "$${x}" is the escape for a literal "${x}". Skipping all three characters keeps the loop
      // from taking the rest as an expression.
      if (s.compare(at, 3, "$${") == 0) {
        out += "${";
        i = at + 3;
        continue;
      }
      if (s.compare(at, 2, "${") != 0) {
        out += '$';
        i = at + 1;
        continue;
      }
      size_t close = closingBrace(s, at);
      if (close == std::string::npos) throw Error("unbalanced ${ in \"" + std::string(original) + "\"");
      Value v = evalText(std::string_view(s).substr(at + 2, close - at - 2));
      // This keeps numbers, booleans, lists and maps as they are. A single blank around the braces
      // turns the result into text.
      if (at == 0 && close == s.size() - 1) return v;
      out += valueText(v);
      if (out.size() > maxValueText) throw Error("xacro value too long (more than 4 MiB of text)");
      i = close + 1;
    }
    return Value::text(absoluteFileUrls(std::move(out)));
  }

  std::string textOf(std::string_view s) { return valueText(substitute(s)); }

  // ---- Expansion

  void expandChildren(pugi::xml_node src, pugi::xml_node out, int level) {
    for (pugi::xml_node child : src.children()) expandNode(child, out, level);
  }

  void expandNode(pugi::xml_node node, pugi::xml_node out, int level) {
    step();
    // Text and elements go on from here; comments and other node types are dropped, as is blank
    // text between elements.
    switch (node.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata: {
        if (isBlank(node.value())) return;
        std::string text = textOf(node.value());
        wrote(text.size());
        out.append_child(node.type()).set_value(text.c_str());
        return;
      }
      case pugi::node_element: break;
      default: return;
    }
    // Only elements that are written add a level. Nested xacro tags pass it on unchanged, and for
    // those the stack check in step() is the bound.
    if (level >= kMaxElementDepth) throw Error("XML nesting too deep in " + src_.file);
    std::string_view name = node.name();
    if (name.rfind("xacro:", 0) == 0) {
      directive(node, name.substr(6), out, level);
      return;
    }
    pugi::xml_node copy = out.append_child(node.name());
    for (pugi::xml_attribute a : node.attributes())
      if (!isNamespaceDecl(a.name())) setAttribute(copy, a.name(), textOf(a.value()));
    expandChildren(node, copy, level + 1);
  }

  XScope* targetScope(pugi::xml_node node) {
    std::string_view scope = node.attribute("scope").value();
    // In the global scope, which has no parent, this means the scope itself. An unrecognised scope
    // name falls through to the current one.
    if (scope == "parent") return scope_->parent ? scope_->parent : scope_;
    if (scope == "global") return &scope_->root();
    return scope_;
  }

  void directive(pugi::xml_node node, std::string_view tag, pugi::xml_node out, int level) {
    if (tag == "property") return defineProperty(node);
    if (tag == "arg") return declareArg(node);
    if (tag == "include") return include(node, out, level);
    if (tag == "macro") return defineMacro(node);
    if (tag == "if" || tag == "unless") {
      bool value = condition(node, tag);
      // Serves both tags: "if" expands on true and "unless" on false. The children go into the
      // same output element and the same scope, so properties defined inside stay visible
      // afterwards.
      if (value == (tag == "if")) expandChildren(node, out, level);
      return;
    }
    if (tag == "insert_block") return insertBlock(node, out, level);
    if (tag == "element") return element(node, out, level);
    if (tag == "attribute") {
      std::string name = textOf(node.attribute("name").value());
      if (!isXmlName(name)) throw Error("xacro:attribute: invalid name \"" + name + "\" (" + src_.file + ")");
      // out is the output element around the tag, so the attribute lands on the parent.
      setAttribute(out, name.c_str(), textOf(node.attribute("value").value()));
      return;
    }
    if (tag == "call") {
      std::string name = textOf(node.attribute("macro").value());
      const XMacro* m = scope_->macro(name);
      if (!m) throw Error("xacro:call — unknown macro");
      return call(*m, node, out, level, true);
    }
    // Macros are looked up after the built-in tags, so one named "property" or "if" can be reached
    // only through xacro:call.
    if (const XMacro* m = scope_->macro(tag)) return call(*m, node, out, level, false);
    warn("unknown xacro tag <xacro:" + std::string(tag) + "> ignored");
  }

  void defineProperty(pugi::xml_node node) {
    std::string name = node.attribute("name").value();
    auto p = std::make_shared<XProperty>();
    // Kept for evaluate and insertBlock, which switch back to this scope and file.
    p->scope = scope_;
    p->source = src_;
    if (pugi::xml_attribute value = node.attribute("value")) {
      p->kind = XProperty::Kind::Raw;
      p->raw = value.value();
    } else if (pugi::xml_attribute def = node.attribute("default")) {
      // A default applies only if the name is not found from this scope; otherwise the tag does
      // nothing.
      if (scope_->prop(name)) return;
      p->kind = XProperty::Kind::Raw;
      p->raw = def.value();
    } else {
      // A block holds handles to the unexpanded child elements, which are expanded at each
      // insert_block. Loose text among them is not kept.
      p->kind = XProperty::Kind::Block;
      for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) p->nodes.push_back(child);
    }
    // Evaluated before the property is stored, so it can build on the older one of that name: with
    // x at 1, a value of ${x+1} gives 2. Left lazy in the same scope, it would find itself and
    // fail as circular.
    if (p->kind == XProperty::Kind::Raw && std::string_view(node.attribute("lazy_eval").value()) == "false")
      evaluate(*p, name);
    XScope* target = targetScope(node);
    // The property will sit in an outer scope but points back to this one, which must therefore
    // outlive the macro call that made it.
    if (target != scope_) scope_->pin();
    target->props[name] = std::move(p);
  }

  void declareArg(pugi::xml_node node) {
    std::string name = node.attribute("name").value();
    pugi::xml_attribute def = node.attribute("default");
    // A value passed in, or set by an earlier declaration, wins. The default is substituted only
    // when it is needed.
    if (!args_.count(name)) args_[name] = def ? textOf(def.value()) : std::string();
    // Each argument is reported once, at its first declaration, with the default as written and
    // the value in effect.
    if (declared_.insert(name).second)
      decls_.push_back({name, def ? std::optional<std::string>(def.value()) : std::nullopt, args_[name]});
  }

  void include(pugi::xml_node node, pugi::xml_node out, int level) {
    std::string filename = textOf(node.attribute("filename").value());
    auto found = files_.find(filename, src_.dir);
    std::optional<std::string> text = found ? found->entry->readText() : std::nullopt;
    if (!text) {
      // A missing include is only a warning, and the expansion goes on without it.
      warn("include not found: " + filename);
      return;
    }
    // Open macro calls count here too, so includes made inside macros reach the limit sooner.
    if (++depth_ > Xacro::kMaxIncludeDepth) throw Error("include depth exceeded (cycle?)");
    pugi::xml_node root = parse(found->path, std::move(*text)).document_element();
    std::string ns = textOf(node.attribute("ns").value());
    XScope* into = scope_;
    // Without ns the file's definitions land directly in the current scope; with ns they get a
    // scope of their own below it.
    XScope* scope = ns.empty() ? scope_ : newScope(scope_);
    // Properties made in the new scope point back to it, so it must stay after the include is
    // done.
    if (!ns.empty()) scope->pin();
    {
      Within within(*this, {found->path, dirOf(found->path)}, scope);
      expandChildren(root, out, level);
    }
    if (!ns.empty()) {
      // The namespace becomes one map property in the including scope, so its values are evaluated
      // now. Blocks have no value and are left out. Macros are entered one by one under names such
      // as "ns.wheel".
      Value::Map values;
      for (auto& [name, p] : scope->props)
        if (p->kind != XProperty::Kind::Block) values.emplace_back(name, evaluate(*p, name));
      auto p = std::make_shared<XProperty>();
      p->value = Value::ofMap(std::move(values));
      into->props[ns] = std::move(p);
      for (auto& [name, m] : scope->macros) into->macros[ns + "." + name] = m;
    }
    --depth_;
  }

  void defineMacro(pugi::xml_node node) {
    auto m = std::make_shared<XMacro>();
    m->name = node.attribute("name").value();
    m->params = parseParams(node.attribute("params").value());
    // The body is the node itself, not a copy, and is expanded afresh at each call. The source is
    // kept so that relative files in it resolve from the macro's own folder.
    m->body = node;
    m->source = src_;
    scope_->macros[m->name] = std::move(m);
  }

  bool condition(pugi::xml_node node, std::string_view tag) {
    pugi::xml_attribute attr = node.attribute("value");
    // With no value attribute, "if" skips its children and "unless" expands them.
    if (!attr) return false;
    Value v = substitute(attr.value());
    if (v.kind == Value::Kind::Bool) return v.flag;
    // A plain "2" is text and ends in the error below, while "${2}" is a number and counts as
    // true. Null, lists and maps are errors too.
    if (v.isNumber()) return v.num != 0;
    std::string text = valueText(v);
    std::string_view t = trim(text);
    if (v.isText()) {
      if (t == "true" || t == "True" || t == "1") return true;
      if (t == "false" || t == "False" || t == "0") return false;
    }
    throw Error("xacro:" + std::string(tag) + " value \"" + text + "\" is not a boolean (" + src_.file + ")");
  }

  void insertBlock(pugi::xml_node node, pugi::xml_node out, int level) {
    std::string name = textOf(node.attribute("name").value());
    std::shared_ptr<XProperty> p = scope_->prop(name);
    if (!p || p->kind != XProperty::Kind::Block)
      throw Error("insert_block: no block named \"" + name + "\" (" + src_.file + ")");
    // The block is expanded where it was defined, so one passed to a macro sees the caller's
    // properties and not the macro's parameters. Only the place in the output is that of the
    // insert.
    Within within(*this, p->source, p->scope);
    for (pugi::xml_node n : p->nodes) expandNode(n, out, level);
  }

  void element(pugi::xml_node node, pugi::xml_node out, int level) {
    // xacro:name comes first, so an element that uses it can also carry an ordinary name
    // attribute, which is then copied like the others.
    pugi::xml_attribute nameAttr = node.attribute("xacro:name");
    if (!nameAttr) nameAttr = node.attribute("name");
    std::string name = textOf(nameAttr.value());
    if (!isXmlName(name)) throw Error("xacro:element: invalid name \"" + name + "\" (" + src_.file + ")");
    pugi::xml_node made = out.append_child(name.c_str());
    for (pugi::xml_attribute a : node.attributes())
      if (a != nameAttr && !isNamespaceDecl(a.name())) setAttribute(made, a.name(), textOf(a.value()));
    expandChildren(node, made, level + 1);
  }

  // Binds the parameters in a new scope, then expands the body there. Arguments are evaluated
  // while the caller's file and scope are still current; the switch to the macro's own comes only
  // after the loop.
  void call(const XMacro& m, pugi::xml_node node, pugi::xml_node out, int level, bool viaCall) {
    step();
    if (++depth_ > Xacro::kMaxMacroDepth) throw Error("macro recursion too deep: " + m.name);
    XScope* caller = scope_;
    // The parent is the calling scope, not the one the macro was defined in, so the body can see
    // the caller's properties.
    XScope* scope = newScope(caller);
    pugi::xml_node nextBlock = node.first_child();
    // Hands out the call's child elements one at a time, so block parameters match them by order.
    // Text and comments between them are passed over.
    auto takeBlock = [&]() {
      while (nextBlock && nextBlock.type() != pugi::node_element) nextBlock = nextBlock.next_sibling();
      pugi::xml_node taken = nextBlock;
      if (nextBlock) nextBlock = nextBlock.next_sibling();
      return taken;
    };
    for (const XParam& param : m.params) {
      auto p = std::make_shared<XProperty>();
      p->source = src_;
      p->scope = caller;
      pugi::xml_attribute given = node.attribute(param.name.c_str());
      // In xacro:call this attribute names the macro to run, so it must not also fill a parameter
      // called "macro".
      if (viaCall && param.name == "macro") given = pugi::xml_attribute();
      if (param.block) {
        pugi::xml_node block = takeBlock();
        if (!block) throw Error("macro " + m.name + ": missing block parameter *" + param.name);
        p->kind = XProperty::Kind::Block;
        // One star takes the element itself. Two stars take what is inside it: for <b><x/><y/></b>
        // the block is x and y, without b.
        if (param.block == 1) {
          p->nodes.push_back(block);
        } else {
          for (pugi::xml_node child : block.children())
            if (child.type() == pugi::node_element ||
                ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && !isBlank(child.value())))
              p->nodes.push_back(child);
        }
      } else if (given) {
        // Evaluated at once, so changes to the caller's properties during the body do not affect
        // it.
        p->value = literalOrSelf(substitute(given.value()));
      } else if (std::shared_ptr<XProperty> inherited = param.inherit ? caller->prop(param.name) : nullptr) {
        // Shares the caller's property itself, so if it is still unevaluated, the first use
        // settles it for both.
        scope->props[param.name] = std::move(inherited);
        continue;
      } else if (param.def) {
        p->kind = XProperty::Kind::Raw;
        p->raw = *param.def;
        // A default is evaluated in the new scope and may use other parameters: with "a:=1
        // b:=${a}", b is 1.
        p->scope = scope;
        p->source = m.source;
      } else {
        throw Error("macro " + m.name + ": missing parameter \"" + param.name + "\"");
      }
      scope->props[param.name] = std::move(p);
    }
    {
      Within within(*this, m.source, scope);
      expandChildren(m.body, out, level);
    }
    // Scopes that nothing refers to any more go at once, so long runs of calls do not pile them up.
    // Scopes are made and ended in stack order, and a kept scope keeps its parents.
    if (!scope->pinned && &scopes_.back() == scope) scopes_.pop_back();
    --depth_;
  }
};

}  // namespace

// Each run gets a fresh Expander, so no caches, counters or definitions carry over, and files has
// to live only for the length of the call.
XacroResult Xacro::run(const FileSet& files, std::string_view path, const std::map<std::string, std::string>& args) {
  return Expander(files, args).run(path);
}

}  // namespace vantor
