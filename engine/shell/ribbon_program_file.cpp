// Program export and import from the ribbon: the active robot's program as a file of its own.
#include <filesystem>

#include "engine/app/engine.h"
#include "engine/core/download.h"
#include "engine/core/error.h"
#include "engine/core/file_pick.h"
#include "engine/program/program_record.h"
#include "engine/shell/ribbon_studio.h"

namespace vantor {

void Studio::saveProgram() {
  const RobotInstance* rb = e_.ctl.rb;
  const LibraryEntry* entry = e_.library.current();
  // Without a robot or a model the name stays empty, and the file name and the text are still made
  // from it.
  const std::string model = rb && rb->model ? rb->model->name : std::string();
  download(e_, programFileName(entry ? entry->name : std::string(), model), programFileText(e_.program.serialize(), model),
           "application/json");
}

void Studio::openProgram() {
  e_.filePick.pick("Open a program", "Programs (*.json *.txt *.mod);;All files (*)", [this](std::optional<PickedFile> file) {
    // Nothing happens when the pick ends without a file.
    if (file) openProgramFile(*file);
  });
}

void Studio::openProgramFile(const PickedFile& file) {
  const std::string name = std::filesystem::path(file.path).filename().string();
  try {
    // A read failure joins the refusals below, so both end in the same error toast.
    if (!file.error.empty()) throw Error(file.error);
    // The namespace is spelled out because the bare name would find this member function first.
    auto opened = vantor::openProgramFile(name, file.data);
    std::optional<nlohmann::ordered_json> record;
    if (auto* j = std::get_if<nlohmann::ordered_json>(&opened)) {
      refuseProblems(name, readRecord(*j).problems);
      record = *j;
    }
    // Checked first, so a file that is refused leaves the running program alone too.
    e_.exec.stopProg();
    // A file that opened as plain text has no record, so its text is loaded along with the loop
    // setting the program has now.
    if (record)
      e_.program.load(*record);
    else
      e_.program.load({{"text", std::get<std::string>(opened)}, {"loop", e_.program.loop}});
    e_.exec.line = -1;
    e_.toast.show("Opened " + name, "ok");
    openPanel("program");
  } catch (const Error& ex) {
    const std::string why = ex.what();
    // The prefix is added only when the message lacks it: "x" becomes "Not a program file: x",
    // while a message that already starts so is shown unchanged.
    e_.toast.show(why.rfind("Not a program file: ", 0) == 0 ? why : "Not a program file: " + why, "error");
  }
}

}  // namespace vantor
