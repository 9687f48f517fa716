// vantor-cli layout [show | set GROUP KEY VALUE | set KEY VALUE | reset] [--file FILE]: the studio's
// window layout as the next start reads it (the saved record merged with the defaults), and changing
// it as the studio's right-click menus do. VALUE is on, off, a width in pixels or a text size
// (sm, md, lg). The settings file is the studio's own (default: settings.json in the config folder).
#include "engine/core/error.h"
#include "engine/core/layout_record.h"
#include "host/settings_file.h"
#include "tools/cli/command.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  SettingsFile settings(args.has("file") ? std::filesystem::path(args.value("file")) : SettingsFile::defaultPath());
  LayoutRecord record = LayoutRecord::merged(settings.get(LayoutRecord::settingKey).value_or(nullptr));
  const std::vector<std::string>& p = args.positional;
  const std::string verb = p.empty() ? "show" : p[0];
  if (verb == "set") {
    if (p.size() != 3 && p.size() != 4) throw UsageError("expected \"layout set GROUP KEY VALUE\" or \"layout set KEY VALUE\"");
    const std::string key = p.size() == 4 ? p[2] : "";
    record.set(p[1], key, LayoutRecord::parseValue(p.back()));
    settings.set(LayoutRecord::settingKey, record.json());
  } else if (verb == "reset") {
    if (p.size() != 1) throw UsageError("\"layout reset\" takes nothing after it");
    record = LayoutRecord();
    settings.set(LayoutRecord::settingKey, record.json());
  } else if (verb != "show" || p.size() > 1) {
    throw UsageError("expected show, set or reset");
  }
  printJson(out, {{"file", settings.path().string()}, {"layout", record.json()}});
  return 0;
}

const CommandRegistration registration(
    {"layout", "[show | set GROUP KEY VALUE | set KEY VALUE | reset] [--file FILE]",
     "the studio's window layout as the next start reads it; set or reset it",
     {{"file", "FILE", "the settings file (default: settings.json in the per-user config folder)"}},
     run});

}  // namespace

}  // namespace vantor::cli
