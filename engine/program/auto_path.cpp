// AutoPath: targets along an object's edge or curve, the tool pointing into the surface, in a work
// object that rides on the object, and the program lines that run them.
#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/program/paths.h"
#include "engine/program/program_context.h"
#include "engine/scene/path_source.h"

namespace vantor {
namespace {

// The tool frame at p with z into the surface (−normal) and x as near the heading xh as it can be.
M4 toolFrame(const V3& p, const V3& normal, const V3& xh) {
  // Taking away the part of xh along z leaves the heading within the surface. For normal (0, 0, 1)
  // and xh (1, 0, 1), z is (0, 0, −1), the dot product −1 and x becomes (1, 0, 0).
  const V3 z = V3::normalize(V3::scale(normal, -1));
  V3 x = V3::sub(xh, V3::scale(z, V3::dot(xh, z)));
  // A heading along the normal leaves almost nothing to normalize, so x is taken from the y axis
  // instead.
  if (V3::len(x) < 1e-6) x = V3::cross(V3{0, 1, 0}, z);
  x = V3::normalize(x);
  const V3 y = V3::cross(z, x);
  M4 M;
  // Column-major: the axes fill elements 0–2, 4–6 and 8–10, the position 12–14.
  M.m[0] = x.x, M.m[1] = x.y, M.m[2] = x.z;
  M.m[4] = y.x, M.m[5] = y.y, M.m[6] = y.z;
  M.m[8] = z.x, M.m[9] = z.y, M.m[10] = z.z;
  M.m[12] = p.x, M.m[13] = p.y, M.m[14] = p.z;
  return M;
}

// Pads to two digits only: 7 gives "07", 100 stays "100".
std::string twoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

// Works in two halves. The first computes the poses and solves the joints for each of them,
// throwing on failure; the second stops the program, stores the work object and the targets and
// writes the lines. Keep whatever can throw an Error for a bad path in the first half, so that a
// failed call leaves frames and targets as they were.
AutoPathResult Paths::autoPathLines(const SceneObject& o, const AutoPathOptions& opt) {
  RobotInstance* rb = e_.ctl.rb;
  if (!rb) throw Error("No robot");
  std::optional<Model::PathSource> src = Model::pathSource(o, opt.n);
  if (!src || src->pts.size() < 2) throw Error("AutoPath works on curves, fixtures, boxes, cylinders and extrusions");

  // The work object riding on o that AutoPath made before, else a new one at the object's origin.
  auto reuse = std::find_if(e_.frames.user.begin(), e_.frames.user.end(),
                            [&](const WorkObject& u) { return u.isAuto && u.attach == o.id; });
  // Stays a local until every point is solved; only then is it added to the user frames.
  WorkObject made;
  if (reuse == e_.frames.user.end()) {
    made.name = e_.frames.nextName();
    made.xyz = o.xyz;
    made.rpy = o.rpy;
    made.isAuto = true;
    made.attach = o.id;
    made.rel = Pose{};
  }
  const WorkObject& u = reuse == e_.frames.user.end() ? made : *reuse;
  const M4 W = reuse == e_.frames.user.end() ? o.mat() : e_.frames.wobjMat(u);
  const M4 Winv = matT(W);
  // Takes points from the object's frame to the work object's. The two coincide for a new work
  // object, but a reused one may sit elsewhere on the object.
  const M4 toWobj = Winv * o.mat();

  const M4 tcp = rb->tcp(e_.ctl.ref.q);
  // The tool's x axis at the reference joints serves as the heading for the whole path, so the
  // tool does not spin about its own axis to follow the curve.
  const V3 xh = M4::transformDirection(Winv, V3{tcp.m[0], tcp.m[1], tcp.m[2]});
  const size_t n = src->pts.size();
  std::vector<V3> p(n), nrm(n);
  for (size_t i = 0; i < n; ++i) {
    p[i] = M4::transformPoint(toWobj, src->pts[i]);
    nrm[i] = V3::normalize(M4::transformDirection(toWobj, src->normals[i]));
  }
  const std::string prefix = "F" + std::to_string(o.id) + "_";
  struct Made {
    std::string name;
    M4 pose;  // in the work object
    int point;
  };
  std::vector<Made> list;
  auto at = [&](size_t i, double h) { return toolFrame(V3::add(p[i], V3::scale(nrm[i], h)), nrm[i], xh); };
  // Three points on an open path give A, 01, 02, 03 and B, five targets. A closed one has no B,
  // since it leaves through A again.
  list.push_back({prefix + "A", at(0, opt.approach), 1});
  for (size_t i = 0; i < n; ++i) list.push_back({prefix + twoDigits(static_cast<int>(i) + 1), at(i, opt.offset), static_cast<int>(i) + 1});
  if (!src->closed) list.push_back({prefix + "B", at(n - 1, opt.approach), static_cast<int>(n)});

  Targets made_;
  std::vector<double> seed = e_.ctl.ref.q;
  for (size_t k = 0; k < list.size(); ++k) {
    const M4 world = W * list[k].pose;
    IkResult r;
    // Only the first target is searched for globally, with restarts. The others start from the
    // joints of the one before, which keeps neighbouring solutions close together.
    if (k == 0) {
      IkOptions g;
      g.restarts = 30;
      r = rb->kin->ikGlobal(world, seed, rb->toolMat(), g);
    } else {
      IkOptions l;
      l.maxIter = 200;
      r = rb->kin->ik(world, seed, rb->toolMat(), l);
    }
    if (!r.ok)
      throw Error("AutoPath: point " + std::to_string(list[k].point) +
                  " is out of reach \xE2\x80\x94 move the fixture closer or rotate it");
    seed = r.q;
    Target t;
    t.name = list[k].name;
    for (size_t d = 0; d < rb->kin->dofs.size(); ++d) t.q.set(rb->kin->dofs[d].name, r.q[d]);
    t.wobj = u.name;
    t.pose = matToPose(list[k].pose);
    t.wref = matToRpy(W);
    made_.push_back(std::move(t));
  }

  // Everything is solved: from here on the station changes.
  e_.exec.stopProg();
  if (reuse == e_.frames.user.end()) {
    e_.frames.user.push_back(made);
    e_.frames.setPose(e_.frames.user.back(), W);
  }
  // u is still valid here: the list grew only in the case where u refers to the local made.
  const std::string wobj = u.name;
  // Clears the targets of an earlier run by prefix, in any case, whoever made them. The underscore
  // keeps object 7 ("F7_") from matching those of object 70 ("F70_").
  std::erase_if(e_.program.targets, [&](const Target& t) {
    return t.name.size() >= prefix.size() && sameName(std::string_view(t.name).substr(0, prefix.size()), prefix);
  });
  e_.program.targets.insert(e_.program.targets.end(), made_.begin(), made_.end());

  // The moves to and from the surface are capped at 50: a speed of 200 gives 50, a speed of 30
  // stays 30.
  const std::string w = " wobj=" + wobj, speed = nf(opt.speed), slow = nf(std::min(50.0, opt.speed));
  const std::string z = opt.zone.empty() ? "fine" : opt.zone;
  AutoPathResult out;
  out.wobj = wobj;
  out.count = static_cast<int>(made_.size());
  out.lines.push_back("# AutoPath: " + src->name + " of " + o.name + ": " + std::to_string(n) + " points, " +
                      fmt(opt.offset * 1000, 1) + " mm hover, corners " + z + ", in " + wobj);
  const std::string A = prefix + "A", first = prefix + "01";
  out.lines.push_back("movej " + A + " speed=500 fine" + w);
  out.lines.push_back("movel " + first + " speed=" + slow + " fine" + w);
  for (size_t i = 1; i < n; ++i) {
    // An open path stops exactly on its last point before lifting off. On a closed one the corner
    // may be rounded, as the path goes on to the first point.
    const bool last = i + 1 == n && !src->closed;
    out.lines.push_back("movel " + prefix + twoDigits(static_cast<int>(i) + 1) + " speed=" + speed + " " +
                        (last ? "fine" : z) + w);
  }
  if (src->closed) {
    out.lines.push_back("movel " + first + " speed=" + speed + " fine" + w);
    out.lines.push_back("movel " + A + " speed=" + slow + " fine" + w);
  } else {
    out.lines.push_back("movel " + prefix + "B speed=" + slow + " fine" + w);
  }
  e_.bus.emit(ev::programTargets);
  e_.log.info("AutoPath: " + std::to_string(out.count) + " targets on " + o.name + " in " + wobj);
  return out;
}

// Replaces the whole program text. An error thrown by autoPathLines passes through before the text
// is touched.
AutoPathResult Paths::autoPath(const SceneObject& o, const AutoPathOptions& opt) {
  AutoPathResult r = autoPathLines(o, opt);
  e_.program.text = joinLines(r.lines);
  e_.bus.emit(ev::programText);
  return r;
}

}  // namespace vantor
