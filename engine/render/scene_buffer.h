#pragma once
// Where a frame's scene is drawn before it reaches the caller's framebuffer (a Qt widget's, an
// offscreen one), by quality:
//   high  the caller's framebuffer itself when it is multisampled; else a 4× multisampled buffer
//         resolved into it, or the caller's own where the context has no multisampled buffers
//   fast  a buffer of one sample a pixel whose colour texture the FXAA pass draws into the caller's
// The caller's depth buffer is not written in the last two cases: 3D drawing that needs the scene's
// depth happens between begin and finish.
#include "engine/render/fxaa.h"
#include "engine/render/gl_core.h"
#include "engine/render/gl_target.h"
#include "engine/render/render_quality.h"

namespace vantor {

class SceneBuffer {
public:
  static constexpr int HIGH_SAMPLES = 4;

  explicit SceneBuffer(GlCore& gl);
  ~SceneBuffer();
  SceneBuffer(const SceneBuffer&) = delete;
  SceneBuffer& operator=(const SceneBuffer&) = delete;

  // Binds what the scene of quality (high or fast) at width x height device pixels is drawn into;
  // the caller's framebuffer is the one bound when this is called.
  void begin(RenderQuality quality, int width, int height);
  // Puts the scene into the caller's framebuffer and binds that one again.
  void finish();

  // How the last frame was drawn: samples a pixel (0 for one) and whether FXAA smoothed it.
  int samples() const { return samples_; }
  bool smoothed() const { return mode_ == Mode::smoothed; }

private:
  enum class Mode { direct, resolved, smoothed };

  GlCore& gl_;
  Fxaa fxaa_;
  GlTarget target_;
  Mode mode_ = Mode::direct;
  GLuint caller_ = 0;
  int samples_ = 0;
};

}  // namespace vantor
