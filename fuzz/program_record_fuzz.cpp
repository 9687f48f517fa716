// libFuzzer harness for the program record: any bytes opened as a .program.json file give a record
// or a vantor::Error, a record reads without throwing, every field it drops is told, and what it
// keeps writes out and reads back the same with nothing left to tell.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "engine/program/program_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json opened;
  try {
    auto file = vantor::openProgramFile("cell.program.json", content);
    opened = std::get<nlohmann::ordered_json>(std::move(file));
  } catch (const vantor::Error&) {
    return 0;
  }
  const vantor::RecordLoad read = vantor::readRecord(opened);
  try {
    vantor::refuseProblems("cell.program.json", read.problems);
  } catch (const vantor::Error&) {
  }
  vantor::ProgramRecord kept{read.text.value_or(""), read.targets.value_or(vantor::Targets{}),
                             nlohmann::ordered_json::array(), read.loop};
  const std::string written = vantor::programFileText(kept, "fuzz");
  auto again = std::get<nlohmann::ordered_json>(vantor::openProgramFile("cell.program.json", written));
  const vantor::RecordLoad back = vantor::readRecord(again);
  if (!back.problems.empty() || back.text != kept.text || back.loop != kept.loop || !back.targets ||
      vantor::targetsJson(*back.targets) != vantor::targetsJson(kept.targets))
    __builtin_trap();
  return 0;
}
