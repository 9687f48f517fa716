#pragma once
// The card near the pointer while a gizmo handle is dragged: "Offset" or "Rotation", one row per
// axis with its signed value and unit, and the refusal line; a snapped centre drag shows its text.
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace vantor {

class Gizmo;

// Painted 18 px right of and 22 px above pointer, kept inside view.
void paintGizmoCard(QPainter& painter, const Gizmo& gizmo, QPoint pointer, QRect view);

}  // namespace vantor
