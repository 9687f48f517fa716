#pragma once
// The expression language of xacro's ${…} and $(eval …): a small Python-like subset that can only
// compute values. Expressions are compiled once per text and evaluated against an ExprHost, which
// is all an expression can see: properties, arguments and the YAML files of the file set.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/description/value.h"

namespace vantor {

class ExprHost {
public:
  virtual ~ExprHost() = default;
  // The visible property of that name, evaluated; none when there is no such property.
  virtual std::optional<Value> property(const std::string& name) = 0;
  virtual Value loadYaml(const std::string& file) = 0;
  virtual Value arg(const std::string& name) = 0;
  // xacro.warning(…) and xacro.message(…): a warning of the run.
  virtual void warn(const std::string& message) = 0;
  // The file being expanded, for messages.
  virtual const std::string& file() const = 0;
};

class XacroExpr;

// Compiled expressions of one run, keyed by their text.
class ExprCache {
public:
  ExprCache();
  ~ExprCache();
  // The compiled expression; throws vantor::Error when it cannot be parsed or uses a refused word.
  const XacroExpr& compile(std::string_view text, const std::string& file);

private:
  std::map<std::string, std::unique_ptr<XacroExpr>, std::less<>> cache_;
};

Value evalExpr(const XacroExpr& expr, ExprHost& host);

// A value written into the document: true/false, list items joined by blanks, null as nothing,
// numbers in their shortest round-trip form. Throws vantor::Error beyond maxValueText bytes.
std::string valueText(const Value& v);
constexpr size_t maxValueText = size_t(1) << 22;

}  // namespace vantor
