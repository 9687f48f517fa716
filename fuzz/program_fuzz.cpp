// libFuzzer harness for the program language: any text tokenizes line by line to tokens or a
// vantor::Error, and compiles to instructions and errors without throwing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/error.h"
#include "engine/program/compiled_json.h"
#include "engine/program/compiler.h"
#include "engine/program/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    try {
      (void)vantor::tokenize(line);
    } catch (const vantor::Error&) {
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  vantor::Target p1;
  p1.name = "P1";
  vantor::Targets targets{p1};
  vantor::CompileEnv env;
  env.targets = &targets;
  env.wobjs = {"wobj1"};
  env.robots = {{"builtin:mx58_2", "MX58 left", &targets, 6}, {"urdf:two", "Two", nullptr, 2}};
  vantor::Compiled c = vantor::compile(text, env);
  // Every jump lands inside the code, and printing walks every expression.
  if (c.errors.empty())
    for (const vantor::Ins& ins : c.code) {
      std::optional<int> to;
      if (const auto* j = std::get_if<vantor::ins::Jmp>(&ins.args)) to = j->to;
      if (const auto* j = std::get_if<vantor::ins::Jz>(&ins.args)) to = j->to;
      if (to && (*to < 0 || *to > static_cast<int>(c.code.size()))) __builtin_trap();
    }
  (void)vantor::compiledJson(c).dump();
  return 0;
}
