#pragma once
// The scopes of a xacro run: properties and macros, each scope with the one it was made in as parent.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/description/value.h"

namespace vantor {

struct XScope;

// Where nodes came from: the file being expanded and its folder in the set.
struct XSource {
  std::string file;
  std::string dir;
};

// A raw text (evaluated on first use in its scope, then kept as a value), a value, or a block of nodes.
struct XProperty {
  enum class Kind { Raw, Value, Block };
  Kind kind = Kind::Value;
  std::string raw;
  Value value;
  std::vector<pugi::xml_node> nodes;
  XScope* scope = nullptr;  // Raw: where it is evaluated; Block: where its nodes are expanded
  XSource source;
  bool evaluating = false;
};

struct XParam {
  std::string name;
  std::optional<std::string> def;  // default text
  bool inherit = false;            // "^": the caller's value of the same name first
  int block = 0;                   // 1: the call's next element; 2: that element's children
};

struct XMacro {
  std::string name;
  std::vector<XParam> params;
  pugi::xml_node body;
  XSource source;
};

struct XScope {
  XScope* parent = nullptr;
  // Something made in this scope outlives the macro call or include that made it (a property placed
  // in an outer scope, evaluated there later); the scope and its parents must then stay.
  bool pinned = false;
  std::map<std::string, std::shared_ptr<XProperty>, std::less<>> props;
  std::map<std::string, std::shared_ptr<const XMacro>, std::less<>> macros;

  std::shared_ptr<XProperty> prop(std::string_view name) const {
    for (const XScope* s = this; s; s = s->parent)
      if (auto it = s->props.find(name); it != s->props.end()) return it->second;
    return nullptr;
  }
  const XMacro* macro(std::string_view name) const {
    for (const XScope* s = this; s; s = s->parent)
      if (auto it = s->macros.find(name); it != s->macros.end()) return it->second.get();
    return nullptr;
  }
  void pin() {
    for (XScope* s = this; s && !s->pinned; s = s->parent) s->pinned = true;
  }
  XScope& root() {
    XScope* s = this;
    while (s->parent) s = s->parent;
    return *s;
  }
};

}  // namespace vantor
