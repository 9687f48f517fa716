/*
 * Resolves named frames to world matrices and manages the list of work objects. Jogging names a
 * frame by a string, with "user:" and an index for a work object, while programs find work objects
 * by name in any case. wobjMat is where a work object's pose is worked out; attach, mat and wobj
 * build on it. Because the active frame is kept as an index, deletion has to go through erase,
 * which corrects it.
 */
#include "engine/motion/frames.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

// The casts matter: std::tolower is undefined for negative char values.
bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The index of a "user:{i}" name, none for other names.
std::optional<size_t> userIndex(std::string_view name) {
  // "user:12" gives 12; "user:" and "user:1a" give none. The index is not checked against the
  // list, so callers do that.
  if (name.rfind("user:", 0) != 0 || name.size() == 5) return std::nullopt;
  size_t i = 0;
  for (char c : name.substr(5)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    i = i * 10 + static_cast<size_t>(c - '0');
  }
  return i;
}

}  // namespace

M4 slerpMat(const M4& A, const M4& B, double s) {
  Q q = Q::slerp(Q::fromMat4(A), Q::fromMat4(B), s);
  V3 a = M4::getTranslation(A), b = M4::getTranslation(B);
  return withTranslation(M4::fromQuat(q), a + (b - a) * s);
}

double rotAngle(const M4& A, const M4& B) { return V3::len(rotVec(matRot(B) * matT(matRot(A)))); }

// With X upright its direction in the plane is meaningless, so Y stands in. Y along world +Y gives
// π/2 − π/2 = 0, the heading of an unturned frame.
double heading(const M4& M) {
  double xx = M.at(0, 0), xy = M.at(1, 0);
  if (std::hypot(xx, xy) > 1e-6) return std::atan2(xy, xx);
  return std::atan2(M.at(1, 1), M.at(0, 1)) - std::numbers::pi / 2;
}

Frames::Frames(MotionContext& e) : e_(e) {
  objectMat = [&objs = e.sceneObjs](int id) -> std::optional<M4> {
    const SceneObject* o = objs.find(id);
    if (!o) return std::nullopt;
    return o->mat();
  };
  // Must run while the object can still be found: attach reads the world pose through it.
  // Afterwards the work object would drop back to its pose at the last setPose.
  e.sceneObjs.removing = [this](int id) {
    for (WorkObject& u : user)
      if (u.attach == id) attach(u, std::nullopt);
  };
}

M4 Frames::mat(std::string_view name, const RobotInstance* rb) const {
  if (name == "world") return M4::identity();
  if (name == "base") return rb ? rb->kin->placement : M4::identity();
  if (name == "tool") {
    if (!rb) return M4::identity();
    const std::vector<double>& q = e_.ctl.ref.q;
    // The controller's reference is used only if it has as many joints as this robot; otherwise
    // the robot's own joints serve.
    return rb->tcp(q.size() == static_cast<size_t>(rb->kin->n) ? q : rb->q);
  }
  if (auto i = userIndex(name)) return *i < user.size() ? wobjMat(user[*i]) : M4::identity();
  return M4::identity();
}

WorkObject* Frames::byName(std::string_view n) {
  for (WorkObject& u : user)
    if (sameNoCase(u.name, n)) return &u;
  return nullptr;
}

const WorkObject* Frames::byName(std::string_view n) const { return const_cast<Frames*>(this)->byName(n); }

std::optional<M4> Frames::wobj(std::string_view n) const {
  if (n.empty() || sameNoCase(n, "wobj0")) return M4::identity();
  if (const WorkObject* u = byName(n)) return wobjMat(*u);
  return std::nullopt;
}

std::optional<int> Frames::objOf(const WorkObject& u) const {
  if (!u.attach || !objectMat || !objectMat(*u.attach)) return std::nullopt;
  return u.attach;
}

// Conveyor tracking comes first, then the scene object ridden on, then the stored world pose. A
// source that yields nothing passes on to the next.
M4 Frames::wobjMat(const WorkObject& u) const {
  if (u.conv && conveyorFrame)
    if (auto W = conveyorFrame(u)) return *W;
  if (u.attach && u.rel && objectMat)
    if (auto O = objectMat(*u.attach)) return *O * poseMat(*u.rel);
  return poseMat(u.xyz, u.rpy);
}

// The world pose is written for attached work objects too, since wobjMat falls back on it when the
// object is not found.
void Frames::setPose(WorkObject& u, const M4& W) const {
  if (u.attach && objectMat)
    if (auto O = objectMat(*u.attach)) u.rel = matToPose(matT(*O) * W);
  u.xyz = M4::getTranslation(W);
  u.rpy = matToRpy(W);
}

void Frames::attach(WorkObject& u, std::optional<int> obj) const {
  // Read before the link changes, so the work object keeps its place in the world.
  M4 W = wobjMat(u);
  u.attach = obj;
  setPose(u, W);
}

// Takes the lowest free number, so gaps are filled: with wobj1 and wobj3 present the result is
// wobj2.
std::string Frames::nextName() const {
  for (int i = 1;; ++i) {
    std::string n = "wobj" + std::to_string(i);
    if (!byName(n)) return n;
  }
}

std::optional<M4> Frames::toolRot(const WorkObject* u, const M4& W, const V3& rpy,
                                  const std::optional<V3>& wref) const {
  if (!u || u->tool == WobjTool::turns) return std::nullopt;
  M4 R;
  double turn = 0;
  if (u->tool == WobjTool::custom) {
    R = rpyToMat(u->toolRpy.value_or(V3{std::numbers::pi, 0, 0}));
    if (u->toolYaw) turn = heading(W);
  } else {
    // Without a taught reference, an attached work object uses its rotation in the object's frame,
    // as if that object stood unturned.
    V3 w0 = wref ? *wref : u->attach && u->rel ? u->rel->rpy : u->rpy;
    M4 W0 = rpyToMat(w0);
    R = W0 * rpyToMat(rpy);
    // Only the change of heading is followed, not tilt: taught at 30° and now at 75°, the tool
    // turns 45° about world Z.
    if (u->toolYaw) turn = heading(W) - heading(W0);
  }
  return turn != 0 ? M4::rotateZ(turn) * R : R;
}

std::string Frames::label(std::string_view name) const {
  if (name == "world") return "World";
  if (name == "base") return "Base";
  if (name == "tool") return "Tool";
  if (name.rfind("user:", 0) == 0) {
    auto i = userIndex(name);
    return i && *i < user.size() ? user[*i].name : "user";
  }
  return std::string(name);
}

std::vector<std::string> Frames::list() const {
  std::vector<std::string> out{"world", "base", "tool"};
  for (size_t i = 0; i < user.size(); ++i) out.push_back("user:" + std::to_string(i));
  return out;
}

bool Frames::rename(size_t i, const std::string& name) {
  if (i >= user.size()) return false;
  bool spaced = false;
  for (char c : name) spaced = spaced || std::isspace(static_cast<unsigned char>(c));
  // The comparison with user[i] lets a work object change just the case of its own name.
  const WorkObject* other = byName(name);
  if (name.empty() || spaced || sameNoCase(name, "wobj0") || (other && other != &user[i])) {
    e_.toast.show("Use a unique name without spaces", "warn");
    return false;
  }
  std::string old = user[i].name;
  user[i].name = name;
  if (renamed && old != name) renamed(old, name);
  return true;
}

// done may run before this returns or only once the question is answered, so callers must not
// count on either. With targetsIn unset, no targets are assumed and nothing is asked.
void Frames::remove(size_t i, std::function<void(bool)> done) {
  if (i >= user.size()) {
    if (done) done(false);
    return;
  }
  int n = targetsIn ? targetsIn(user[i].name) : 0;
  if (n == 0) {
    erase(i);
    if (done) done(true);
    return;
  }
  std::string name = user[i].name;
  std::string message = std::to_string(n) + (n == 1 ? " target is" : " targets are") + " taught in " + name +
                        ". Delete it anyway?";
  e_.dialogs.confirm({.title = "Delete work object", .message = message, .okLabel = "Delete", .danger = true},
                     [this, name, done = std::move(done)](bool ok) {
                       // The list may have changed while the question was open: delete by name.
                       WorkObject* u = ok ? byName(name) : nullptr;
                       if (u) erase(static_cast<size_t>(u - user.data()));
                       if (done) done(u != nullptr);
                     });
}

// i must be in range. Later work objects move down one place, so pointers from byName no longer
// hold. With "user:3" active, deleting 1 makes it "user:2".
void Frames::erase(size_t i) {
  user.erase(user.begin() + static_cast<std::ptrdiff_t>(i));
  // The active frame keeps naming the same work object; the deleted one falls back to the world.
  if (auto a = userIndex(active)) {
    if (*a == i)
      active = "world";
    else if (*a > i)
      active = "user:" + std::to_string(*a - 1);
  }
}

// Replaces the name alone and keeps the spelling and blanks before it. Renaming fix to jig turns
// "Wobj = fix" into "Wobj = jig", but leaves "wobj=fix2" and "mywobj=fix" as they are.
std::string renameWobjInText(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    bool start = (i == 0 || !wordChar(text[i - 1])) && sameNoCase(text.substr(i, 4), "wobj");
    if (start) {
      size_t j = i + 4;
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
      if (j < text.size() && text[j] == '=') {
        ++j;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        size_t end = j + from.size();
        // Near the end of the text substr comes out shorter than from, and sameNoCase then fails
        // on the length.
        if (sameNoCase(text.substr(j, from.size()), from) && (end >= text.size() || !wordChar(text[end]))) {
          out.append(text.substr(i, j - i));
          out.append(to);
          i = end;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace vantor
