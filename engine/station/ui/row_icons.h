#pragma once
// The line icon a tree row is drawn with: the row's own icon where the icon set has one by that
// name, else one chosen by its kind (instructions by their move word, scene objects by their type).
#include <string>

namespace vantor {

struct BrowserRow;

std::string rowIcon(const BrowserRow& r);

}  // namespace vantor
