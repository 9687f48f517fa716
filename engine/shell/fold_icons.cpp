/*
 * Looks up the icon name and colour letter of a fold header by a linear search through one
 * constant table, with a fixed badge as the fallback.
 */
#include "engine/shell/fold_icons.h"

namespace vantor {

const FoldIconEntry FOLD_ICONS[33] = {
    {"ee", {"grip", 'v'}},         {"tcp", {"target", 'v'}},      {"chain", {"link", 'v'}},
    {"mount", {"frame", 'v'}},     {"home", {"home", 'b'}},       {"grip", {"grip", 't'}},
    {"j-frame", {"frame", 'v'}},   {"j-lim", {"joint", 'a'}},     {"j-dyn", {"chart", 't'}},
    {"l-look", {"eye", 'v'}},      {"l-ine", {"cube", 't'}},      {"goto", {"target", 'b'}},
    {"p-teach", {"pin", 'b'}},     {"p-targets", {"target", 'b'}}, {"p-cmds", {"book", 'n'}},
    {"c-pid", {"chart", 't'}},     {"c-ff", {"power", 't'}},      {"c-vel", {"play", 't'}},
    {"c-cart", {"jog", 'b'}},      {"c-dyn", {"cube", 'v'}},      {"io-do", {"upload", 't'}},
    {"io-di", {"download", 't'}},  {"s-mon", {"eye", 'a'}},       {"s-planes", {"layers", 'a'}},
    {"s-box", {"cube", 'a'}},      {"o-place", {"cube", 'v'}},    {"o-curve", {"code", 'v'}},
    {"o-ap", {"program", 'b'}},    {"wobjs", {"frame", 'b'}},     {"imp-args", {"settings", 'n'}},
    {"imp-lib", {"robot", 'b'}},   {"imp-tips", {"book", 'n'}},
};

// Ids are compared whole and case-sensitively and the first match wins, so "j-dyn" gives "chart"
// in teal while "c-dyn" gives "cube" in violet. The icon text views a string literal, so it stays
// valid after the call.
FoldBadge foldBadge(std::string_view id) {
  for (const FoldIconEntry& e : FOLD_ICONS)
    if (e.id == id) return e.badge;
  return {"layers", 'n'};
}

}  // namespace vantor
