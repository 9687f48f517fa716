/*
 * Reads, checks and writes the belt record, and turns it into geometry. BeltPath works out the
 * length, box and arc centre once in its constructor, so it has to be built again after the record
 * changes. point and where convert between belt coordinates and the object's frame in opposite
 * directions. beltPose builds a fresh path on each call, maps the running distance to a distance
 * from the start, and carries the result into the world with the object's pose.
 */
#include "engine/scene/conveyor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/scene/scene_object.h"

namespace vantor {
namespace {

using nlohmann::json;
constexpr double PI = std::numbers::pi;
constexpr double T0 = -PI / 2;  // a curved belt starts heading +x

[[noreturn]] void fail(std::string_view field, std::string_view what) {
  throw Error("cv." + std::string(field) + ": " + std::string(what));
}

// A missing field leaves out as it is. The limits themselves are allowed, and out is written only
// after all checks have passed.
void num(const json& j, const char* field, double& out, double lo, double hi) {
  if (!j.contains(field)) return;
  const json& v = j[field];
  if (!v.is_number() || !std::isfinite(v.get<double>())) fail(field, "expected a number");
  if (v.get<double>() < lo || v.get<double>() > hi) fail(field, "out of range");
  out = v.get<double>();
}

void whole(const json& j, const char* field, int& out, int lo, int hi) {
  // Starting from the current value lets a missing field pass the whole-number test and be written
  // back unchanged. A given 2.5 fails it.
  double d = out;
  num(j, field, d, lo, hi);
  if (d != std::floor(d)) fail(field, "expected a whole number");
  out = static_cast<int>(d);
}

void flag(const json& j, const char* field, bool& out) {
  if (!j.contains(field)) return;
  if (!j[field].is_boolean()) fail(field, "expected true or false");
  out = j[field].get<bool>();
}

void choice(const json& j, const char* field, std::string& out, std::initializer_list<std::string_view> allowed) {
  if (!j.contains(field)) return;
  if (!j[field].is_string()) fail(field, "expected a text");
  std::string v = j[field].get<std::string>();
  if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) fail(field, "unknown value \"" + v + "\"");
  out = v;
}

}  // namespace

json toJson(const ConveyorData& c) {
  // A missing part is written as null, which applyJson reads as clearing it; src is written only
  // when there is one.
  json feed = {{"on", c.feed.on},   {"part", c.feed.part ? *c.feed.part : json(nullptr)}, {"yaw", c.feed.yaw},
               {"pitch", c.feed.pitch}, {"max", c.feed.max}, {"sink", c.feed.sink}};
  if (c.feed.src) feed["src"] = *c.feed.src;
  return {{"kind", c.kind},   {"len", c.len},     {"width", c.width}, {"height", c.height}, {"radius", c.radius},
          {"angle", c.angle}, {"speed", c.speed}, {"acc", c.acc},     {"rev", c.rev},       {"run", c.run},
          {"do", c.doOut},    {"di", c.di},       {"on", c.on},       {"feed", feed},
          {"track", {{"start", c.track.start}, {"window", c.track.window}}}};
}

void applyJson(ConveyorData& target, const json& j) {
  if (!j.is_object()) throw Error("cv: expected an object");
  // All changes go to a copy that replaces the target at the very end, so a bad field throws with
  // the target untouched, even when earlier fields were fine.
  ConveyorData c = target;
  choice(j, "kind", c.kind, {"straight", "curved"});
  num(j, "len", c.len, 0.01, 1000);
  num(j, "width", c.width, 0.01, 100);
  num(j, "height", c.height, 0.01, 100);
  num(j, "radius", c.radius, 0.01, 1000);
  num(j, "angle", c.angle, 1, 360);
  num(j, "speed", c.speed, 1, 5000);
  num(j, "acc", c.acc, 0, 100000);
  flag(j, "rev", c.rev);
  choice(j, "run", c.run, {"program", "always", "manual", "do"});
  whole(j, "do", c.doOut, 0, 7);
  whole(j, "di", c.di, -1, 7);
  // The range -1 to 7 has to include 0, so it is refused on its own here.
  if (c.di == 0) fail("di", "input 0 is the gripper's own");
  flag(j, "on", c.on);
  if (j.contains("feed")) {
    const json& f = j["feed"];
    if (!f.is_object()) fail("feed", "expected an object");
    flag(f, "on", c.feed.on);
    if (f.contains("part")) {
      if (!f["part"].is_null() && !f["part"].is_object()) fail("feed.part", "expected a part record");
      // Null clears the part, while leaving the field out keeps the one already there.
      c.feed.part = f["part"].is_null() ? std::nullopt : std::optional<json>(f["part"]);
    }
    num(f, "yaw", c.feed.yaw, -1e3, 1e3);
    num(f, "pitch", c.feed.pitch, 10, 100000);
    whole(f, "max", c.feed.max, 0, 1000000);
    flag(f, "sink", c.feed.sink);
    if (f.contains("src")) {
      int src = 0;
      whole(f, "src", src, 0, 1 << 30);
      c.feed.src = src;
    }
  }
  if (j.contains("track")) {
    const json& t = j["track"];
    if (!t.is_object()) fail("track", "expected an object");
    num(t, "start", c.track.start, -1e6, 1e6);
    num(t, "window", c.track.window, 10, 100000);
  }
  target = std::move(c);
}

BeltPath::BeltPath(const ConveyorData& c) : curved_(c.kind == "curved"), radius_(c.radius), angle_(rad(c.angle)) {
  half_ = c.width / 2;
  if (!curved_) {
    len_ = c.len;
    centre_ = {};
    size_ = {c.len, c.width, c.height};
    return;
  }
  len_ = radius_ * angle_;
  // The box of the inner and outer edges about a centre at the origin, then the centre moved so
  // that the box is centred on the object's frame.
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  // The extent comes from 97 sampled angles on both edges. With radius 0.8, width 0.4 and 90
  // degrees, x spans 0 to 1 and y spans -1 to 0, which gives a 1 by 1 box and a centre at (-0.5,
  // 0.5).
  for (int i = 0; i <= 96; ++i) {
    const double a = T0 + angle_ * i / 96;
    for (double r : {radius_ - half_, radius_ + half_}) {
      const double p[2] = {r * std::cos(a), r * std::sin(a)};
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
  }
  centre_ = {-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2};
  size_ = {hi[0] - lo[0], hi[1] - lo[1], c.height};
}

V3 BeltPath::point(double s, double lat) const {
  if (!curved_) return {-len_ / 2 + s, lat, size_.z / 2};
  // The belt turns left, so its centre lies on the left and a positive lat shortens the radius.
  // For the 90 degree belt above, s = 0 and lat = 0 give (-0.5, -0.3).
  const double a = T0 + s / radius_, r = radius_ - lat;
  return {centre_.x + r * std::cos(a), centre_.y + r * std::sin(a), size_.z / 2};
}

// The direction of travel is a quarter turn ahead of the angle about the centre, so the heading is
// 0 at the start and equals the belt's angle at its end.
double BeltPath::heading(double s) const { return curved_ ? T0 + s / radius_ + PI / 2 : 0; }

BeltPath::Where BeltPath::where(const V3& p) const {
  // A straight belt always reports inAngle, even for points past its ends, so callers have to
  // check s themselves.
  if (!curved_) return {p.x + len_ / 2, p.y, true};
  const double dx = p.x - centre_.x, dy = p.y - centre_.y;
  // The raw angle may come out a full turn too large. The next step centres the range on the
  // middle of the arc: on a 90 degree belt, 260 becomes -100, a place behind the start.
  double rel = std::atan2(dy, dx) - T0;
  // Angles measured from the start, with the gap behind the start counted as negative.
  rel = std::remainder(rel - angle_ / 2, 2 * PI) + angle_ / 2;
  // The slack is an angle, so it grows with the radius: at 0.8 it is 0.16 m along the centre line.
  // lat is not tested here.
  return {rel * radius_, radius_ - std::hypot(dx, dy), rel >= -0.2 && rel <= angle_ + 0.2};
}

double runningU(const ConveyorData& c, double path, double s) { return c.rev ? path - s : s; }

M4 beltPose(const SceneObject& conveyor, double u, double lat) {
  const ConveyorData& c = *conveyor.cv;
  const BeltPath path(c);
  // On a reversed 2 m belt, u = 0.5 lies at s = 1.5, with X turned to face the start.
  const double s = runningU(c, path.length(), u);
  // A reversed belt's pose is turned half round, so its sideways axis points the other way too.
  const double l = c.rev ? -lat : lat;
  const double yaw = path.heading(s) + (c.rev ? PI : 0);
  // The turn comes last in the product, so it spins the pose about the belt point and does not
  // swing that point round the object's origin.
  return conveyor.mat() * M4::translate(path.point(s, l)) * M4::rotateZ(yaw);
}

}  // namespace vantor
