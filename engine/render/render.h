#pragma once
// One frame of the 3D view: the floor grid, the planar shadows, the robots of the station with their
// link tints, the scene objects, the ghost robot, and the overlays (frames, joint axes, centres of
// mass, collision spheres, safety zones, TCP trace, targets and the planned path, curves, work
// objects, the gizmo) followed by the world-axis triad. Text is not drawn here: the labels, the triad's
// axis buttons and the markers are left as lists for the shell's overlay layer.
//
// Reads what it draws each frame from the robots it is given and, when there is one, the engine
// (scene objects, safety monitor, work objects, program); keeps no scene of its own besides the trace,
// the label pool, the path cache and the automatic target size. The drawing surface is whatever
// framebuffer is bound when draw runs (a Qt widget's, an offscreen one), sized by the caller with
// surfaceSize. How the frame gets there (multisampled, or smoothed by FXAA with cached shadows) is
// the quality's (render_quality.h, scene_buffer.h).
//
//   render_show.h     display flags, defaults and labels
//   render_ops.cpp    arrow, frame, tube, lines, pxLen, alignZ
//   render_objects.cpp  scene-object meshes and models, the wave fixture mesh
//   render_overlays.cpp the two overlay passes, labels, trace, spheres, zones, triad
//   render_target_size.cpp  targetLen, autoTargetMM
//   floor_grid.h      the faded floor grid;  floor_shadows.h  the planar shadows, cached or not
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kin/fk.h"
#include "engine/program/execution.h"
#include "engine/render/camera.h"
#include "engine/render/floor_grid.h"
#include "engine/render/floor_layers.h"
#include "engine/render/floor_shadows.h"
#include "engine/render/gl_core.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_show.h"
#include "engine/render/scene_buffer.h"
#include "engine/render/theme.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/scene_object.h"

namespace vantor {

struct Engine;
struct WorldSpheres;

// The view's size in its own (logical) pixels and the device pixel ratio of its screen.
struct ViewSize {
  int width = 0, height = 0;
  double pixelRatio = 1;
};

// A framebuffer size in device pixels.
struct SurfaceSize {
  int width = 0, height = 0;
};

// The robots of one frame. The active robot is drawn at its joint state q unless hidden; the others
// (already without the hidden ones) at theirs, in "other" mode.
struct RenderRobots {
  const RobotInstance* active = nullptr;
  bool activeHidden = false;
  std::span<const RobotInstance* const> others;
};

enum class RobotMode { normal, ghost, other };

// A text tag at a world point for the overlay layer; the layer places it 8 px right of and 6 px below
// the projected point, hides it behind the eye or outside the view, and shows it when the labels
// flag is on or always is set.
struct RenderLabel {
  enum class Kind { base, wobj, wobjTemplate, target, tcp };
  Kind kind = Kind::base;
  std::string text;
  V3 at;
  bool always = false;
};

// A marker of the overlay layer at a world point.
struct RenderMarker {
  enum class Kind { snapEnd, snapEdge, snapSurface, pivot, clicked };
  Kind kind;
  V3 at;
};

// One axis button of the triad, in the view's pixel coordinates (origin top left).
struct TriadButton {
  char axis;  // 'X', 'Y', 'Z'
  double x, y;
  bool away;  // the axis points away from the viewer: dimmed and smaller
};

// Program lines and target names the station tree hovers.
struct RenderHighlight {
  std::set<std::string> tg;  // lower case
  std::set<int> lns;  // 0-based, as the compiled program counts them
  std::set<std::string> far;  // lower case: targets a reachability check found out of reach
};

class Render {
public:
  using Colour = std::array<float, 3>;
  static constexpr Colour AXIS_X{0.9f, 0.2f, 0.2f}, AXIS_Y{0.2f, 0.72f, 0.3f}, AXIS_Z{0.2f, 0.42f, 0.95f};
  static constexpr Colour COLLISION{0.95f, 0.15f, 0.12f}, SAFETY{1, 0.55f, 0.1f}, WOBJ{0.95f, 0.62f, 0.15f};
  static constexpr Colour JOINT{0.95f, 0.65f, 0.1f}, MIMIC{0.6f, 0.6f, 0.65f}, COM{0.95f, 0.75f, 0.1f};
  static constexpr std::array<float, 4> PATH{0.95f, 0.72f, 0.1f, 0.95f};
  static constexpr Colour PATH_HOVER{0.98f, 0.62f, 0.05f}, CURVE{0.82f, 0.28f, 0.62f}, GROOVE{0.35f, 0.37f, 0.4f};
  static constexpr size_t TRACE_MAX = 2000;

  // gl must be made in the context the frames are drawn in; both must outlive the renderer.
  Render(GlCore& gl, Camera& camera);
  ~Render();

  RenderShow show;
  // The chosen quality; automatic is fast on a software rasteriser.
  RenderQuality quality = RenderQuality::automatic;
  std::string theme = "light";
  Colour accent{0.18f, 0.42f, 1.0f};
  std::string selLink, hoverLink;    // links of the active robot selected / hovered in the structure editor
  std::string selJoint, hoverJoint;  // joints selected / hovered there
  bool structureOpen = false;        // the selected link is tinted only while the structure editor is open
  std::optional<std::vector<double>> ghost;  // joints of the active robot to preview
  double ghostAlpha = 0.28;
  RenderHighlight hl;
  std::optional<double> targetPreview;  // mm, a size hovered in the target-size menu
  std::vector<V3> trace;                // past TCP positions, oldest first
  // Other modules' 3D drawing; each wraps the previous hook.
  std::function<void()> extra;
  // The gizmo, drawn at the TCP pose in both overlay passes (and, without a robot, at the selected
  // object after the depth buffer is cleared).
  std::function<void(const M4& at)> gizmo;
  std::optional<RenderMarker> snapMarker, pivotMarker, clickedMarker;
  // The program's preview (Execution::previewPath), asked for when the path cache's key changes; none
  // or a throw draws no path.
  std::function<std::optional<PathPreview>()> pathPreview;
  // 3D drawing over the scene and its overlays, against their depth, before the triad (which clears
  // the depth) and before the frame is resolved into the caller's framebuffer: the studio's gizmo.
  std::function<void()> overScene;
  // Called at the end of each pass of a frame with its name ("clear", "grid", "shadows", "robots",
  // "objects", "overlays", "triad", "finish"): a benchmark finishes the GL work there to time them.
  std::function<void(std::string_view pass)> passDone;

  // The view's size times the device pixel ratio capped at 2, rounded down.
  static SurfaceSize surfaceSize(const ViewSize& view);

  // What quality means on this context: high or fast.
  RenderQuality effectiveQuality() const { return vantor::effectiveQuality(quality, gl_.software()); }
  // How the last frame reached the framebuffer, and how often the shadow texture was drawn.
  const SceneBuffer& sceneBuffer() const { return *buffer_; }
  const FloorShadows& floorShadows() const { return *shadows_; }
  const FloorLayers& floorLayers() const { return *floor_; }

  // Draws one frame into the bound framebuffer of surfaceSize(view) pixels. e (optional) gives the
  // scene objects, safety monitor, work objects and program of the station.
  void draw(const ViewSize& view, const RenderRobots& robots, const Engine* e = nullptr);

  // What the last frame left for the overlay layer.
  std::span<const RenderLabel> labels() const { return {labels_.data(), labelCount_}; }
  std::span<const RenderMarker> markers() const { return {markers_.data(), markerCount_}; }
  std::span<const TriadButton> triadButtons() const { return {triad_.data(), show.triad ? 3u : 0u}; }

  // Drawing operations, also for the modules that draw through extra.
  // A shaft of radius w (default len × 0.025) and a cone of radius 2.6 w and height head (default
  // len × 0.22) from p along dir, lit flat-looking in colour.
  void arrow(const V3& p, const V3& dir, double len, const Colour& colour, double w = -1, double head = -1);
  static M4 alignZ(const V3& dir);
  // Three arrows along the columns of M in the axis colours.
  void frame(const M4& M, double len, double w = -1);
  void tube(const V3& a, const V3& b, double r, const Colour& colour);
  void ball(const V3& c, double r, const Colour& colour, float alpha = 1, float tintMix = 0.55f);
  // The world length spanning px pixels at p's depth.
  double pxLen(const V3& p, double px) const;
  // Whether an overlay part of this radius at p is drawn with fewer facets: in the fast quality,
  // when it is less than px pixels across, where the facets do not show.
  bool lowDetail(const V3& p, double radius, double px) const;
  // Line segments (x, y, z per vertex, two vertices per segment) in one flat draw.
  void lines(std::span<const float> points, const std::array<float, 4>& rgba);
  // Draws rb at joint vector q and returns its forward kinematics (kept until the next call). alpha
  // replaces every visual's own alpha when given.
  const Fk& robot(const RobotInstance& rb, std::span<const double> q, std::optional<double> alpha, RobotMode mode);

  // A scene object's mesh and model matrix.
  const GlMesh& objMesh(const SceneObject& o);
  M4 objModel(const SceneObject& o) const;

  // Target frame length in m: the previewed size, else show.targetSize, else the automatic one.
  double targetLen(const RobotInstance* rb);
  // The automatic target size in mm: 15 mm per metre of arm, rounded, at least 3; 20 without a robot.
  double autoTargetMM(const RobotInstance* rb);
  // Turning the trace off empties it.
  void setTrace(bool on);

  // The largest horizontal distance from the origin that the station's things reach, for sizing the grid.
  static double floorExtent(const RenderRobots& robots, const Engine* e = nullptr);

private:
  // The uploaded mesh of one scene object, what it was built from, and a wave fixture's groove.
  struct ObjGl {
    std::shared_ptr<const TriangleSoup> soup;
    V3 size;
    GlMesh mesh;
    std::vector<V3> groove;
  };
  // The program preview under its key: rebuilt only when the key changes.
  struct PathCache {
    std::string key, next;
    std::optional<PathPreview> preview;
  };

  // The frame's drawing after the surface is cleared.
  void frame(const ViewSize& view, const RenderRobots& robots, const Engine* e);
  // The grid's scale for the station's extent.
  static double gridScale(const RenderRobots& robots, const Engine* e);
  // The background, the grid and (with an active robot) the shadows: drawn, or in the fast quality
  // copied from the floor's kept picture when that still shows them.
  void drawFloor(const RenderRobots& robots, bool activeShown, const Engine* e, const SurfaceSize& size);
  void drawRobot(const RobotInstance& rb, const Fk& fk, std::optional<double> alpha, RobotMode mode);
  // The casters: the active robot (when shown) with the scene objects, then each other robot, as
  // shadow groups.
  void collectShadows(const RenderRobots& robots, bool activeShown, const Engine* e);
  void drawObjects(const Engine& e);
  // The tools standing loose in the station, first of all: a selected one tinted with the accent.
  void drawLooseTools(const Engine& e);
  // Sensor boxes as faint fills, stronger while something is inside; they cast no shadow.
  void drawSensors(const Engine& e);
  void drawObject(const SceneObject& o, const Colour& tint, float mix);
  // The wave fixture's groove in its own frame, lifted off the surface; cached with its mesh.
  std::span<const V3> groove(const SceneObject& o);
  void drawCurves(const Engine& e);
  void drawTrace(const M4& T);
  void drawSpheres(const Engine& e);
  void drawZones(const RenderRobots& robots, const Engine& e, double R);
  void drawOverlays(const RobotInstance& rb, const Fk& fk, const M4& T, double fl, const Engine* e, bool visible);
  void drawTargets(const RobotInstance& rb, const Engine& e, bool visible);
  void drawPath(const RobotInstance& rb, const Engine& e);
  void drawTriad(const ViewSize& view, const SurfaceSize& size);
  void collectMarkers();
  void pass(std::string_view name) {
    if (passDone) passDone(name);
  }
  void addLabel(RenderLabel::Kind kind, const std::string& text, const V3& at, bool always);
  // Calls each(mesh, model, visual, link) for every drawable visual of rb posed by fk.
  template <class Each>
  void forEachVisual(const RobotInstance& rb, const Fk& fk, Each&& each);

  GlCore& gl_;
  Camera& camera_;
  std::unique_ptr<SceneBuffer> buffer_;
  std::unique_ptr<FloorShadows> shadows_;
  std::unique_ptr<FloorGrid> grid_;
  std::unique_ptr<FloorLayers> floor_;
  const Engine* robotEngine_ = nullptr;  // the frame's engine, for the link tints
  GlMesh lineBuf_;
  Fk active_;  // the active robot's pose of this frame
  Fk fk_;      // any other robot's, one at a time
  Fk ghostFk_;
  double viewHeight_ = 0;
  bool fast_ = false;  // this frame is drawn in the fast quality
  std::vector<float> scratch_;  // line points of one draw
  std::vector<RenderLabel> labels_;
  size_t labelCount_ = 0;
  std::array<RenderMarker, 3> markers_{};
  size_t markerCount_ = 0;
  std::array<TriadButton, 3> triad_{};
  std::map<int, std::unique_ptr<ObjGl>> objGl_;  // uploaded meshes of scene objects by id
  std::unique_ptr<PathCache> path_;
  struct AutoSize {
    const RobotInstance* rb = nullptr;
    uint64_t version = 0;
    M4 tool;
    double mm = 20;
  } autoSize_;
  Segments segs_;  // centres of mass of this frame
  std::vector<double> targetQ_;  // a joint target's joints, reused from target to target
  Fk targetFk_;
  struct CurveOutline {
    Curve curve;  // what pts was sampled from
    std::vector<V2> pts;
  };
  std::map<int, CurveOutline> curves_;  // sampled outlines of curve objects by id, redone when the curve changes
};

}  // namespace vantor
