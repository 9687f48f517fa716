#pragma once
// The section badges: which icon and colour family a fold's header shows, by fold id.
#include <string_view>

namespace vantor {

struct FoldBadge {
  std::string_view icon;
  char family;  // b blue (motion), v violet (geometry), t teal (I/O and control), a amber (safety), n grey
};

struct FoldIconEntry {
  std::string_view id;
  FoldBadge badge;
};

extern const FoldIconEntry FOLD_ICONS[33];

// The badge of a fold id; an id not in the table gets "layers" in grey.
FoldBadge foldBadge(std::string_view id);

}  // namespace vantor
