/*
 * Runs the interactive measurements and computes their results. start sets the mode, then clicks
 * arrive through clickPoint, or through clickThing in "min" mode, and collect in pts or picks
 * until needed() is met. The collected input is then handed to distance, angle, diameter or
 * minimum, and finish reports and stores the result. The mode stays on afterwards, so the next
 * click begins another measurement of the same kind. Values are kept in metres or radians; only
 * the texts use the display units.
 */
#include "engine/scene/measure.h"

#include <cstdio>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/mat4.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/sdf.h"

namespace vantor {

namespace {

// A gap this small is the rounding of two placements that meet (pose matrices hold floats), not
// space between them.
constexpr double TOUCH_M = 1e-6;
constexpr double GRAD_H = 1e-4;  // 0.1 mm, the step of the distance's finite differences

std::string fixed(double v, int dp) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dp, v);
  return buf;
}

std::string length(double m, const Units& u) { return fixed(u.lin(m), u.linDp()) + " " + std::string(u.linU()); }

// Unit direction in which the distance grows, by central differences in the object's own frame.
// Where the differences cancel or give NaN, the length test fails and +Z stands in, so callers
// still get a unit vector.
V3 gradient(const SceneObject& o, const V3& p) {
  V3 g;
  for (int k = 0; k < 3; ++k) {
    V3 a = p, b = p;
    a[k] += GRAD_H;
    b[k] -= GRAD_H;
    g[k] = (SceneObjs::sdf(o, a) - SceneObjs::sdf(o, b)) / (2 * GRAD_H);
  }
  const double n = V3::len(g);
  return n > 1e-12 ? g * (1 / n) : V3{0, 0, 1};
}

// The world point's signed distance to o and the nearest point of o's surface, in the world.
std::pair<double, V3> toSurface(const SceneObject& o, const M4& M, const M4& inv, const V3& world) {
  const V3 q = M4::transformPoint(inv, world);
  const double d = SceneObjs::sdf(o, q);
  // One step of length d against the gradient lands on the surface where sdf is a true distance;
  // elsewhere the point is an approximation.
  return {d, M4::transformPoint(M, q - gradient(o, q) * d)};
}

const char* const REQUESTS_P2P[] = {"first point", "second point"};
const char* const REQUESTS_ANGLE[] = {"the corner (vertex)", "a point on the first leg", "a point on the second leg"};
const char* const REQUESTS_DIAM[] = {"a point on the circle", "a second point on it", "a third point on it"};
const char* const REQUESTS_MIN[] = {"the first object or robot", "the second object or robot"};

}  // namespace

size_t Measure::needed(const std::string& mode) { return mode == "p2p" || mode == "min" ? 2 : mode.empty() ? 0 : 3; }

std::string Measure::title(const std::string& mode) {
  if (mode == "p2p") return "Distance";
  if (mode == "angle") return "Angle";
  if (mode == "diam") return "Diameter";
  if (mode == "min") return "Minimum distance";
  return "";
}

std::string Measure::request() const {
  // "min" collects whole things in picks, the other modes collect points in pts; the count so far
  // selects the next prompt.
  const size_t i = mode == "min" ? picks.size() : pts.size();
  if (i >= needed(mode)) return "";
  if (mode == "p2p") return REQUESTS_P2P[i];
  if (mode == "angle") return REQUESTS_ANGLE[i];
  if (mode == "diam") return REQUESTS_DIAM[i];
  return REQUESTS_MIN[i];
}

void Measure::ask() { e_.toast.show("Measure: click " + request() + " (Esc cancels)"); }

// Starting the mode that already runs switches it off, so one button can toggle it. An empty name
// leaves a running measurement alone.
void Measure::start(const std::string& m) {
  if (m == mode) {
    stop();
    return;
  }
  if (needed(m) == 0) return;
  // Called before any state changes, so the hook still sees the previous mode.
  if (starting) starting();
  mode = m;
  pts.clear();
  picks.clear();
  hover.reset();
  ask();
  e_.bus.emit(ev::viewChanged);
}

// Drops the mode and half-collected input but keeps finished results; clear() removes those as
// well.
void Measure::stop() {
  mode.clear();
  pts.clear();
  picks.clear();
  hover.reset();
  e_.bus.emit(ev::viewChanged);
}

void Measure::clear() {
  results.clear();
  stop();
}

std::string Measure::clearLabel() const {
  return results.size() > 1 ? "Clear " + std::to_string(results.size()) + " measurements" : "Clear the measurement";
}

void Measure::finish(MeasureResult r) {
  e_.toast.show(r.title + ": " + r.text, "ok");
  std::string lower = r.title;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  e_.log.info("Measure " + lower + ": " + r.text);
  results.push_back(std::move(r));
  e_.bus.emit(ev::viewChanged);
}

void Measure::clickPoint(const std::optional<V3>& p) {
  if (mode.empty() || mode == "min") return;
  if (!p) {
    e_.toast.show("Click on something in the view", "warn");
    return;
  }
  pts.push_back(*p);
  if (pts.size() < needed(mode)) {
    ask();
    e_.bus.emit(ev::viewChanged);
    return;
  }
  // Emptied before the calculation, so an error also leaves a clean start: the mode stays on and
  // the next click is the first point again.
  const std::vector<V3> got = std::exchange(pts, {});
  try {
    if (mode == "p2p")
      finish(distance(got[0], got[1], e_.units));
    else if (mode == "angle")
      finish(angle(got[0], got[1], got[2]));
    else
      finish(diameter(got[0], got[1], got[2], e_.units));
  } catch (const Error& err) {
    e_.toast.show(err.what(), "error");
    e_.bus.emit(ev::viewChanged);
  }
}

void Measure::clickThing(const std::optional<MeasurePick>& pick) {
  if (mode != "min") return;
  if (!pick) {
    e_.toast.show("Click on a robot or an object", "warn");
    return;
  }
  picks.push_back(*pick);
  if (picks.size() < 2) {
    ask();
    e_.bus.emit(ev::viewChanged);
    return;
  }
  // Both picks are dropped even when minimum throws, for instance because the same thing was
  // clicked twice.
  const std::vector<MeasurePick> got = std::exchange(picks, {});
  try {
    finish(minimum(got[0], got[1]));
  } catch (const Error& err) {
    e_.toast.show(err.what(), "error");
    e_.bus.emit(ev::viewChanged);
  }
}

MeasureResult Measure::distance(const V3& a, const V3& b, const Units& u) {
  MeasureResult r{"p2p", "Distance", {a, b}, (a + b) * 0.5, "", "", std::nullopt, V3::dist(a, b)};
  r.text = length(r.value, u);
  const int dp = u.linDp();
  // Signed differences from the first point to the second, so the order of the clicks decides
  // their signs.
  r.second = "\u0394X " + fixed(u.lin(b.x - a.x), dp) + "  \u0394Y " + fixed(u.lin(b.y - a.y), dp) + "  \u0394Z " +
             fixed(u.lin(b.z - a.z), dp);
  return r;
}

MeasureResult Measure::angle(const V3& corner, const V3& a, const V3& b) {
  const V3 u = a - corner, v = b - corner;
  // atan2 needs no unit vectors and stays accurate near 0 and 180 degrees, where acos loses
  // precision. Legs (1,0,0) and (0,1,0) give atan2(1, 0), shown as 90.00°. The result lies between
  // 0 and pi, without a direction of turn.
  const double ang = std::atan2(V3::len(V3::cross(u, v)), V3::dot(u, v));
  MeasureResult r{"angle", "Angle", {corner, a, b}, corner, "", "", std::nullopt, ang};
  r.text = fixed(ang * 180 / M_PI, 2) + "\u00B0";
  return r;
}

MeasureResult Measure::diameter(const V3& a, const V3& b, const V3& c, const Units& u) {
  const V3 ab = b - a, ac = c - a, n = V3::cross(ab, ac);
  const double nn = V3::dot(n, n);
  // nn is the square of twice the triangle's area, so this also refuses coincident or extremely
  // close points and keeps the division below finite.
  if (nn < 1e-14) throw Error("The three points are in a line");
  // Circumcentre of the triangle. For (0,0,0), (2,0,0), (0,2,0), n is (0,0,4) and nn is 16; the
  // sum (32,32,0) divided by 32 gives the centre (1,1,0), and the diameter is 2.83.
  const V3 centre = a + (V3::cross(n, ab) * V3::dot(ac, ac) + V3::cross(ac, n) * V3::dot(ab, ab)) * (1 / (2 * nn));
  const double radius = V3::dist(centre, a);
  MeasureResult r{"diam", "Diameter", {a, b, c}, centre, "", "", MeasureCircle{centre, V3::normalize(n), radius}, 2 * radius};
  r.text = "\u00D8 " + length(r.value, u);
  return r;
}

// Samples a's surface and keeps the sample with the smallest signed distance to b. The samples
// come from a 5 × 5 × 5 grid on a's local box, of which the 98 outer points are used. Because only
// a's side is sampled, swapping the arguments can give a different gap.
Measure::Gap Measure::objectGap(const SceneObject& a, const SceneObject& b) {
  const Model::LocalBox box = Model::localBox(a);
  const M4 Ma = a.mat(), Mb = b.mat(), invB = M4::invert(Mb);
  Gap best;
  constexpr int N = 5;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      for (int k = 0; k < N; ++k) {
        // Only the grid's points on the box's faces.
        const bool face = i == 0 || i == N - 1 || j == 0 || j == N - 1 || k == 0 || k == N - 1;
        if (!face) continue;
        // The indices 0 to 4 map to -1, -0.5, 0, 0.5 and 1 times the half size.
        V3 p = box.c + V3{box.half.x * (2.0 * i / (N - 1) - 1), box.half.y * (2.0 * j / (N - 1) - 1),
                          box.half.z * (2.0 * k / (N - 1) - 1)};
        const double d = SceneObjs::sdf(a, p);
        // Moves the box point onto a's real surface, which can lie well inside the box; with no
        // finite distance the box point is used as it is.
        if (std::isfinite(d)) p = p - gradient(a, p) * d;
        const V3 world = M4::transformPoint(Ma, p);
        const auto [gap, onB] = toSurface(b, Mb, invB, world);
        if (gap < best.d) best = {gap, world, onB};
      }
  return best;
}

MeasureResult Measure::minimum(const MeasurePick& a, const MeasurePick& b) const {
  // Only the field that belongs to the kind is compared, the object's or the robot's.
  const bool same = a.kind == b.kind && (a.kind == "obj" ? a.obj == b.obj : a.robot == b.robot);
  if (same) throw Error("Pick two different things");
  // Throws instead of returning an empty list, which would leave the loops below without a
  // candidate.
  auto spheresOf = [this](const MeasurePick& p) {
    std::vector<Sphere> s = robotSpheres ? robotSpheres(p.robot) : std::vector<Sphere>{};
    if (s.empty()) throw Error(p.name + " has no collision spheres");
    return s;
  };
  auto objectOf = [this](const MeasurePick& p) -> const SceneObject& {
    const SceneObject* o = e_.sceneObjs.find(p.obj);
    if (!o) throw Error(p.name + " is no longer in the station");
    return *o;
  };
  Gap g;
  if (a.kind == "robot" && b.kind == "robot") {
    const std::vector<Sphere> A = spheresOf(a), B = spheresOf(b);
    for (const Sphere& s1 : A)
      for (const Sphere& s2 : B) {
        const double len = V3::dist(s1.c, s2.c);
        // Negative when the spheres overlap. Centres 0.5 apart with radii 0.1 and 0.15 leave a gap
        // of 0.25.
        const double gap = len - s1.r - s2.r;
        if (gap >= g.d) continue;
        // Concentric spheres have no direction between them, so X is used to avoid dividing by
        // zero.
        const V3 dir = len > 0 ? (s2.c - s1.c) * (1 / len) : V3{1, 0, 0};
        g = {gap, s1.c + dir * s1.r, s2.c - dir * s2.r};
      }
  } else if (a.kind == "obj" && b.kind == "obj") {
    const SceneObject& oa = objectOf(a);
    const SceneObject& ob = objectOf(b);
    g = objectGap(oa, ob);
    // Sampling both ways finds the nearer of a corner of either against a face of the other.
    const Gap back = objectGap(ob, oa);
    // The points are swapped back so that pa stays on the first pick and pb on the second.
    if (back.d < g.d) g = {back.d, back.pb, back.pa};
  } else {
    const bool robotFirst = a.kind == "robot";
    const MeasurePick& rp = robotFirst ? a : b;
    const SceneObject& o = objectOf(robotFirst ? b : a);
    const M4 M = o.mat(), inv = M4::invert(M);
    // The object's distance at a sphere's centre less the radius is the gap to that sphere, so one
    // distance query per sphere is enough.
    for (const Sphere& s : spheresOf(rp)) {
      const auto [d, onObj] = toSurface(o, M, inv, s.c);
      if (d - s.r >= g.d) continue;
      const V3 towards = V3::normalize(onObj - s.c);
      const V3 onSphere = s.c + towards * s.r;
      g = robotFirst ? Gap{d - s.r, onSphere, onObj} : Gap{d - s.r, onObj, onSphere};
    }
  }
  // The value is clamped to 0 for overlaps, while the text below tests the raw gap: -0.003 gives
  // the value 0 and reads "touching / overlapping".
  MeasureResult r{"min", "Minimum distance", {g.pa, g.pb}, (g.pa + g.pb) * 0.5, "", a.name + " \u2194 " + b.name,
                  std::nullopt, std::max(g.d, 0.0)};
  r.text = g.d <= TOUCH_M ? "touching / overlapping" : "\u2248 " + length(g.d, e_.units);
  return r;
}

}  // namespace vantor
