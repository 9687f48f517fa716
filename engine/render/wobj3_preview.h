#pragma once
// What the view shows while a work object is made from three points: the points set so far as
// 5 px balls in their colours (origin blue, X point red, plane point green), arrows from the origin
// to the other two and, once they make one, the frame, 80 px long. Drawn through the renderer's
// extra hook.
namespace vantor {

class Render;
class Wobj3;

void drawWobj3Preview(Render& render, const Wobj3& tool);

}  // namespace vantor
