#pragma once
// A program file opened for editing on a station of robots chosen as for run: the engine with the
// program live in it, and the program printed back in the file's own form (the text of a .txt or
// .mod file, else the file's record with its text and targets replaced).
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/dev_console.h"
#include "tools/cli/command.h"

namespace vantor::cli {

class ProgramSession {
public:
  ProgramSession(const Args& args, const std::string& path);

  Engine& e() { return *engine_; }
  bool plainText() const { return plain_; }
  // The file's record with the program's text and targets as they are now.
  nlohmann::ordered_json record() const;
  // The program as the file holds it: its text as it is, or its record as JSON.
  void print(std::ostream& out) const;
  // The notifications shown so far, oldest first.
  std::vector<std::string> notes() const;

private:
  std::ostringstream quiet_;
  StreamConsole console_{quiet_};
  std::unique_ptr<Engine> engine_;
  bool plain_ = false;
  nlohmann::ordered_json original_;
};

}  // namespace vantor::cli
