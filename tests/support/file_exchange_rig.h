#pragma once
// The host's file exchange over a fresh folder: scripted dialogs, the real file system, and its
// commands in a table of their own.
#include <fstream>
#include <sstream>

#include "host/file_exchange.h"
#include "host/scripted_exchange_dialogs.h"
#include "support/cli_files.h"

namespace vantor::test {

class FileExchangeRig : public CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    addFileExchangeCommands(table, exchange);
  }

  static std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ScriptedSaveDialog save;
  ScriptedFolderDialog folders;
  FileExchange exchange{save, folders};
  CommandTable table;
};

}  // namespace vantor::test
