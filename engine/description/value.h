#pragma once
// The values of robot-description parameters: what a YAML file holds and what xacro expressions
// compute. Lists and maps are shared, so copying a value is cheap and a loaded file is never copied.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor {

struct Value {
  enum class Kind { Null, Bool, Number, Text, List, Map };
  using List = std::vector<Value>;
  using Map = std::vector<std::pair<std::string, Value>>;  // keys in file order

  Kind kind = Kind::Null;
  bool flag = false;
  double num = 0;
  std::string str;
  std::shared_ptr<const List> list;
  std::shared_ptr<const Map> map;

  static Value null() { return {}; }
  static Value boolean(bool b);
  static Value number(double v);
  static Value text(std::string s);
  static Value ofList(List items);
  static Value ofMap(Map entries);

  bool isNull() const { return kind == Kind::Null; }
  bool isNumber() const { return kind == Kind::Number; }
  bool isText() const { return kind == Kind::Text; }
  bool isList() const { return kind == Kind::List; }
  bool isMap() const { return kind == Kind::Map; }

  // The map entry of that key (first one), or null when this is not a map or has no such key.
  const Value* get(std::string_view key) const;
  // As a condition: false for null, false, 0, empty text, list and map.
  bool truthy() const;
};

// Shortest text that reads back as v, in the layout Python prints floats, without a trailing ".0":
// 2, 0.30000000000000004, 1.5707963267948966, 1e-05, 1e+16, inf, nan.
std::string numberText(double v);
// An optional sign, digits with an optional point or a point and digits, an optional exponent,
// blanks around allowed; the number when text has that form.
bool parseNumericText(std::string_view text, double& out);

}  // namespace vantor
