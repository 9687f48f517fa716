#pragma once
// The station floor of the engine context: where stations are stored, the open station and its
// edit history.
#include "engine/program/program_context.h"
#include "engine/station/browser.h"
#include "engine/station/clip.h"
#include "engine/station/station.h"
#include "engine/station/station_store.h"
#include "engine/station/undo.h"

namespace vantor {

struct StationContext : ProgramContext {
  using ProgramContext::ProgramContext;

  StationStore stations{executor};
  Station station{*this};
  Browser browser{*this};
  Undo undo{*this};
  Clip clip{*this};
};

}  // namespace vantor
