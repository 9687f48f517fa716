#pragma once
// A wrapped label inside a scrolling panel body gets the height its sizeHint guessed for some
// other width, and a long text is cut at both ends. fitHeight keeps the label at least as tall as
// its text needs at the width it really has.
class QLabel;

namespace vantor {

QLabel* fitHeight(QLabel* label);

}  // namespace vantor
