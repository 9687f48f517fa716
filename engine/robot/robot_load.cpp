/*
 * Turns a URDF or xacro description into a robot instance with drawn visuals, and hands it over
 * through a callback. The two public build functions parse the model and give the instance to
 * buildWith, which starts loadRobotMeshes. There a visual is either resolved at once or waits for
 * a worker's parse, and both ways end in finishJob. The last count posts the closing step, which
 * installs the visuals, derives spheres from them and then inertia from the spheres. The job list
 * and the mesh cache belong to the engine thread; workers read, parse and post their results back.
 */
#include "engine/robot/robot_load.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/error.h"

namespace vantor {

namespace {

// Without a material colour the entry keeps its default colour and alpha. The fourth colour
// component is the alpha.
void colorInto(VisualEntry& v, const Visual& visual) {
  if (visual.material && visual.material->color) {
    const Color& c = *visual.material->color;
    v.color = {c[0], c[1], c[2]};
    v.alpha = c[3];
  }
}

}  // namespace

// Anything that is neither box nor cylinder takes the sphere branch, so callers filter meshes out
// first. The scale is the full size for a box, but the radius on x and y for a cylinder: radius
// 0.05 and length 0.3 give (0.05, 0.05, 0.3). refreshVisual repeats these scales and must stay in
// step with them.
VisualEntry primEntry(const Visual& visual) {
  VisualEntry v;
  const Geometry& g = visual.geom;
  v.geom = g;
  // The pose is kept without the scale because the collision spheres are placed with it, using the
  // real sizes in geom.
  v.base = poseMat(visual.origin);
  V3 s;
  if (g.type == GeometryType::box) {
    v.prim = "box";
    s = g.size;
  } else if (g.type == GeometryType::cylinder) {
    v.prim = "cyl";
    s = {g.radius, g.radius, g.length};
  } else {
    v.prim = "sph";
    s = {g.radius, g.radius, g.radius};
  }
  v.local = v.base * M4::scale(s.x, s.y, s.z);
  colorInto(v, visual);
  return v;
}

namespace {

// Mesh, GL data and sphere sets are taken from the cache entry, so visuals of the same file refer
// to the same ones. The scale is the visual's own and goes into local, not into base.
VisualEntry meshEntry(const Visual& visual, const std::string& key, const MeshCache::Entry& cached) {
  VisualEntry v;
  v.geom = visual.geom;
  v.mesh = cached.mesh;
  v.gl = cached.gl;
  v.meshSpheres = cached.spheres;
  v.key = key;
  v.scale = visual.geom.scale;
  v.base = poseMat(visual.origin);
  v.local = v.base * M4::scale(v.scale.x, v.scale.y, v.scale.z);
  // One coloured group is enough to draw with the mesh's own colours. colorDrawn later clears
  // useEmbedded alone, so embedded still tells that the file has colours.
  v.embedded = v.useEmbedded =
      std::any_of(cached.mesh->groups.begin(), cached.mesh->groups.end(), [](const MeshGroup& g) { return g.color.has_value(); });
  colorInto(v, visual);
  return v;
}

// Keeps first-seen order and drops exact repeats, so a file used by five visuals is listed once.
void addMissing(RobotInstance& rb, std::string entry) {
  if (std::find(rb.missing.begin(), rb.missing.end(), entry) == rb.missing.end()) rb.missing.push_back(std::move(entry));
}

}  // namespace

// One load of a robot's visuals: a job per visual, in the model's order.
struct RobotLoader::MeshLoad {
  struct Job {
    std::string link;
    Visual visual;
    std::optional<VisualEntry> entry;  // set when the visual loaded
  };
  RobotInstance* rb = nullptr;
  std::vector<Job> jobs;
  // Counts failed visuals too; otherwise one bad mesh would keep the load from finishing.
  size_t done = 0;
  std::map<std::string, std::vector<size_t>> waiting;  // cache key → jobs waiting for its parse
  LoadProgress onProgress;
  std::function<void()> finished;
};

RobotLoader::RobotLoader(Executor& executor, Bus* bus, AssetsFolder assets, unsigned threads)
    : executor_(executor), bus_(bus), assets_(std::move(assets)), pool_(threads) {}

// The old visuals stay in place until the closing step in finishJob, while missing is emptied
// right away. Each job passes through finishJob exactly once, whether it is a primitive, has no
// source, hits the cache or waits for a worker.
void RobotLoader::loadRobotMeshes(RobotInstance& rb, MeshSource source, LoadProgress onProgress,
                                  std::function<void()> done) {
  auto load = std::make_shared<MeshLoad>();
  load->rb = &rb;
  load->onProgress = std::move(onProgress);
  load->finished = std::move(done);
  // The list is complete before the loop below starts, so the job indices kept in waiting and the
  // references into it stay valid.
  for (const auto& [name, link] : rb.model->links)
    for (const Visual& visual : link.visuals) load->jobs.push_back({name, visual, std::nullopt});
  rb.missing.clear();
  const size_t total = load->jobs.size();
  if (load->onProgress) load->onProgress(0, total);

  for (size_t i = 0; i < total; ++i) {
    MeshLoad::Job& job = load->jobs[i];
    if (job.visual.geom.type != GeometryType::mesh) {
      job.entry = primEntry(job.visual);
      finishJob(load);
      continue;
    }
    // An empty source, or one that does not know the file, lists the mesh as missing and leaves
    // the visual without an entry.
    std::optional<PendingMesh> pending = source ? source(job.visual.geom.filename) : std::nullopt;
    if (!pending) {
      addMissing(rb, job.visual.geom.filename);
      finishJob(load);
      continue;
    }
    if (const MeshCache::Entry* hit = cache.find(pending->key)) {
      job.entry = meshEntry(job.visual, pending->key, *hit);
      finishJob(load);
      continue;
    }
    // If jobs 2 and 5 share a key, job 2 starts the parse and job 5 merely joins the list; the one
    // result then serves both.
    auto& waiters = load->waiting[pending->key];
    waiters.push_back(i);
    if (waiters.size() > 1) continue;  // this load parses each file once

    // The worker also computes the spheres for this visual's scale, off the engine thread.
    pool_.run([this, load, p = std::move(*pending), scale = job.visual.geom.scale,
               alive = std::weak_ptr<char>(alive_)]() mutable {
      std::string bytes, error;
      std::optional<TriangleSoup> soup;
      std::vector<Sphere> spheres;
      try {
        bytes = p.read();
        soup = parseMeshFile(p.name, bytes);
        spheres = sphereSet(soup->pos, scale, kMeshSphereTarget);
      } catch (const std::exception& e) {
        // The parse may have succeeded before sphereSet threw, so the soup is dropped: an empty
        // soup is the sign of failure that the posted step checks.
        soup.reset();
        error = e.what();
      }
      // The load moves on with the result, so that it is only ever released on the engine thread.
      executor_.post([this, load = std::move(load), p = std::move(p), bytes = std::move(bytes), soup = std::move(soup),
                      spheres = std::move(spheres), scale, error = std::move(error), alive]() mutable {
        // This must come first, because the loader that this points to may already be gone.
        if (alive.expired()) return;
        RobotInstance& r = *load->rb;
        const MeshCache::Entry* cached = soup ? &cache.put(p.key, std::move(*soup)) : nullptr;
        // Stored before the closing step runs, so computeSpheres finds this scale ready. Waiters
        // with another scale get their set computed there on first use.
        if (cached) cached->spheres->put(scale, std::move(spheres));
        // Bytes are handed on only after a successful parse, and this is their last use, so they
        // can be moved.
        if (cached && p.keep) p.keep(std::move(bytes));
        for (size_t j : load->waiting[p.key]) {
          MeshLoad::Job& waiter = load->jobs[j];
          if (cached)
            waiter.entry = meshEntry(waiter.visual, p.key, *cached);
          else
            addMissing(r, waiter.visual.geom.filename + " (" + error + ")");
          finishJob(load);
        }
      });
    });
  }
  // A model without visuals never enters the loop, so this call is what makes the closing step and
  // the callback run.
  if (total == 0) finishJob(load);
}

// With three jobs the first two calls report 1 and 2 and return, and the third reports 3 and posts
// the closing step. With no jobs nothing is counted, and 0 < 0 is false, so the step is posted at
// once.
void RobotLoader::finishJob(const std::shared_ptr<MeshLoad>& load) {
  const size_t total = load->jobs.size();
  if (total > 0) {
    ++load->done;
    if (load->onProgress) load->onProgress(load->done, total);
  }
  if (load->done < total) return;
  // The last job may finish inside loadRobotMeshes itself; the caller still hears of it later,
  // on the engine thread, like every other result.
  executor_.post([load, alive = std::weak_ptr<char>(alive_)] {
    if (alive.expired()) return;
    RobotInstance& rb = *load->rb;
    // The visuals are replaced in one go, in job order whatever order the parses ended in. Jobs
    // without an entry are left out.
    rb.visuals.clear();
    for (MeshLoad::Job& job : load->jobs)
      if (job.entry) rb.visuals[job.link].push_back(std::move(*job.entry));
    // The order matters: spheres may come from the visuals just installed, and the inertia
    // estimate reads the spheres.
    computeSpheres(rb);
    estimateInertials(rb);
    if (load->finished) load->finished();
  });
}

// std::function needs a copyable callable, so the unique_ptr sits inside a shared one. That keeps
// the instance alive at a fixed address while the load holds a plain pointer to it, and frees it
// if the load is dropped.
void RobotLoader::buildWith(std::unique_ptr<RobotInstance> rb, MeshSource source, LoadProgress onProgress,
                            RobotReady done) {
  auto holder = std::make_shared<std::unique_ptr<RobotInstance>>(std::move(rb));
  RobotInstance& r = **holder;
  loadRobotMeshes(r, std::move(source), std::move(onProgress), [holder, done = std::move(done)] {
    // Inertia may have been estimated after the dynamics were first built.
    (*holder)->dyn->build();
    if (done) done(std::move(*holder));
  });
}

RobotConfig builtinConfig(const BuiltinDef& def) {
  RobotConfig cfg;
  // The prefix keeps these ids apart from the "file:" ids of imported robots.
  cfg.id = "builtin:" + def.id;
  cfg.name = def.name;
  cfg.base = def.base;
  cfg.tip = def.tip;
  cfg.tool = {def.tool.name, def.tool.xyz, def.tool.rpy, def.tool.mass, def.tool.cog};
  for (const auto& [joint, value] : def.home) cfg.home[joint] = value;
  // A definition with an empty gripper joint name yields a configuration without a gripper.
  if (!def.gripper.joint.empty()) cfg.gripper = Gripper{def.gripper.joint, def.gripper.open, def.gripper.closed, {}};
  cfg.placement = def.placement;
  RobotSource source;
  source.id = def.id;
  cfg.source = std::move(source);
  return cfg;
}

void RobotLoader::buildBuiltin(const BuiltinDef& def, LoadProgress onProgress, RobotReady done) {
  auto model = std::make_shared<RobotModel>(URDF::parse(def.urdf));
  auto rb = std::make_unique<RobotInstance>(std::move(model), builtinConfig(def), bus_);
  buildWith(std::move(rb), builtinSource(), std::move(onProgress), std::move(done));
}

// The normalised path is used for lookups and for resolving meshes relative to the main file,
// while the path as given goes into the id, the source and the error messages.
void RobotLoader::buildFromFiles(std::shared_ptr<FileSet> files, const std::string& mainPath,
                                 std::map<std::string, std::string> args, LoadProgress onProgress, RobotReady done) {
  if (!files) throw Error("cannot read " + mainPath);
  const std::string path = FileSet::norm(mainPath);
  const FileSet::Entry* main = files->get(path);
  std::optional<std::string> text = main ? main->readText() : std::nullopt;
  if (!text) throw Error("cannot read " + mainPath);

  RobotSource source;
  source.kind = RobotSource::Kind::files;
  source.files = files;
  source.mainPath = mainPath;
  source.args = args;
  source.xacro = isXacroMain(mainPath, *text);
  std::shared_ptr<RobotModel> model;
  if (source.xacro) {
    XacroResult x = Xacro::run(*files, path, args);
    model = std::make_shared<RobotModel>(URDF::parse(x.doc, path));
    // Expansion warnings go ahead of the parser's own, in the order the steps ran.
    model->warnings.insert(model->warnings.begin(), x.warnings.begin(), x.warnings.end());
    source.argDefs = std::move(x.args);
  } else {
    model = std::make_shared<RobotModel>(URDF::parse(*text, path));
  }

  RobotConfig cfg;
  cfg.id = "file:" + mainPath + ":" + model->name;
  cfg.name = model->name;
  cfg.source = std::move(source);
  auto rb = std::make_unique<RobotInstance>(std::move(model), std::move(cfg), bus_);
  // The configuration already holds its own reference to the file set, so this one can be moved
  // into the mesh source.
  buildWith(std::move(rb), fileSetMeshSource(std::move(files), dirOf(path)), std::move(onProgress), std::move(done));
}

// Only the path is lowered, as ext is lower case already: "ARM.Xacro" matches. The cast is needed
// because tolower is undefined for negative char values.
bool isXacroMain(std::string_view path, std::string_view text) {
  constexpr std::string_view ext = ".xacro";
  bool named = path.size() >= ext.size() &&
               std::equal(ext.begin(), ext.end(), path.end() - ext.size(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return named || text.find("xmlns:xacro") != std::string_view::npos || text.find("<xacro:") != std::string_view::npos;
}

}  // namespace vantor
