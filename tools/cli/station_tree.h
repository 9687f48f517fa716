#pragma once
// vantor-cli station tree FILE [--tab layout|paths] [--search TEXT] [--menu ROWKEY]: the station
// tree of a station file as the studio first shows it, or one row's menu.
#include <ostream>
#include <vector>

#include "tools/cli/command.h"

namespace vantor::cli {

int stationTree(const Args& args, std::ostream& out);
std::vector<OptionSpec> stationTreeOptions();

}  // namespace vantor::cli
