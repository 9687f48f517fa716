/*
 * Holds an engine with one program live in it and gives the edited program back. The constructor
 * reads the file twice, once through readProgramFile for setupStation and once as raw JSON for
 * original_. record() later lays the engine's current text and targets over a copy of that JSON,
 * so the other fields come out as they were read.
 */
#include "tools/cli/program_session.h"

#include <filesystem>

#include "engine/program/program_record.h"
#include "tools/cli/program_input.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/station_args.h"

namespace vantor::cli {

ProgramSession::ProgramSession(const Args& args, const std::string& path)
    : engine_(std::make_unique<Engine>(EngineSeams{&console_, nullptr, nullptr, nullptr})) {
  ProgramFile file = readProgramFile(path);
  const std::string ext = std::filesystem::path(path).extension().string();
  plain_ = ext == ".txt" || ext == ".mod";
  // The record is read again in its own field order: what is printed back keeps it.
  if (!plain_) original_ = nlohmann::ordered_json::parse(readFileText(path));
  setupStation(*engine_, args, std::move(file));
}

nlohmann::ordered_json ProgramSession::record() const {
  // For a plain text file original_ is still null, so the record starts empty.
  nlohmann::ordered_json o = original_.is_object() ? original_ : nlohmann::ordered_json::object();
  o["text"] = engine_->program.text;
  o["targets"] = targetsJson(engine_->program.targets);
  return o;
}

void ProgramSession::print(std::ostream& out) const {
  if (plain_)
    out << engine_->program.text;
  else
    printJson(out, record());
}

std::vector<std::string> ProgramSession::notes() const {
  std::vector<std::string> out;
  for (const ToastItem& t : engine_->toast.items()) out.push_back(t.text);
  return out;
}

}  // namespace vantor::cli
