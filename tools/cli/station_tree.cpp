/*
 * Prints a station file's tree as JSON. stationTree loads the file into a temporary engine,
 * applies the tab and the search to its browser, and then writes either the rows or the menu of
 * one row.
 */
#include "tools/cli/station_tree.h"

#include "engine/app/engine.h"
#include "engine/app/headless_run.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/station_host.h"

namespace vantor::cli {

namespace {

using nlohmann::ordered_json;

// Calls itself for submenus. A plain entry gives {"label": "Delete", "disabled": false, "sub":
// []}: sub is present even when empty, while heading appears only when true and checked only on
// entries that can be checked.
ordered_json menuJson(const std::vector<MenuEntry>& entries) {
  ordered_json a = ordered_json::array();
  for (const MenuEntry& m : entries) {
    ordered_json o{{"label", m.label}, {"disabled", m.disabled}, {"sub", menuJson(m.sub)}};
    if (m.heading) o["heading"] = true;
    if (m.checkable) o["checked"] = m.checked;
    a.push_back(std::move(o));
  }
  return a;
}

}  // namespace

int stationTree(const Args& args, std::ostream& out) {
  args.expectPositional(2, "tree FILE");
  const std::string tab = args.value("tab", std::string(Browser::layoutTab));
  // Checked before the file is loaded, so a mistyped tab fails at once.
  if (tab != Browser::layoutTab && tab != Browser::pathsTab) throw UsageError("--tab is layout or paths, not \"" + tab + "\"");
  // Declared before the engine, which holds a pointer to it, so it is destroyed after it.
  QueueExecutor executor;
  Engine e({nullptr, nullptr, &executor});
  loadStationData(e, executor, stationData(readJsonFile(args.positional[1])), args.positional[1]);
  Browser& b = e.browser;
  b.setTab(tab);
  if (args.has("search")) b.setSearch(args.value("search"));
  if (args.has("menu")) {
    const std::string& key = args.value("menu");
    // Only rows the tab holds have a menu there, shown or inside a closed folder.
    if (!b.row(key)) throw Error("no row \"" + key + "\" on the " + tab + " tab");
    printJson(out, ordered_json{{"menu", menuJson(b.menu(key))}});
    return 0;
  }
  // Rows keep the browser's order, and nesting is given only by depth, so a reader must preserve
  // the order to rebuild the tree.
  ordered_json rows = ordered_json::array();
  for (const RowPtr& r : b.rows())
    rows.push_back({{"key", r->key},
                    {"kind", r->kind},
                    {"label", r->label},
                    {"depth", r->depth},
                    {"tag", r->tag},
                    {"bold", r->bold},
                    {"dim", r->dim},
                    {"marked", r->marked}});
  printJson(out, ordered_json{{"rows", rows}});
  return 0;
}

std::vector<OptionSpec> stationTreeOptions() {
  return {{"tab", "layout|paths", "tree: the tab shown (default layout)"},
          {"search", "TEXT", "tree: only the rows matching the search, with the folders down to them"},
          {"menu", "ROWKEY", "tree: the row's menu instead of the rows"}};
}

}  // namespace vantor::cli
