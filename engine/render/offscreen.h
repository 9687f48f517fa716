#pragma once
// Drawing without a window: an EGL context on no surface at all (Mesa's surfaceless platform, else
// the default display with a tiny pbuffer) and a framebuffer of a given size with depth, stencil and
// multisampling where the context has it. Tests, thumbnails and vantor-cli render draw here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace vantor {

enum class GlApi { gles, desktop };

class Offscreen {
public:
  // Creates the context and makes it current. Throws vantor::Error saying why when no context of
  // that kind can be made (no EGL, no driver).
  explicit Offscreen(GlApi api = GlApi::gles);
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  void makeCurrent();
  // (Re)creates the framebuffer at width x height with up to samples samples (clamped to what the
  // context offers, 0 without multisampling) and binds it as the drawing target.
  void resize(int width, int height, int samples = 4);
  void bind();
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

  // The finished frame as RGB (channels 3) or RGBA, rows top to bottom; resolves multisampling.
  void readPixels(std::vector<uint8_t>& out, int channels = 3);
  void writePng(const std::string& path);

private:
  struct Egl;
  void destroyTargets();

  std::unique_ptr<Egl> egl_;
  int width_ = 0, height_ = 0, samples_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;        // drawing target (multisampled when samples_ > 0)
  GLuint resolveFbo_ = 0, resolveColor_ = 0;      // single-sample copy for reading back
  std::vector<uint8_t> scratch_;
};

}  // namespace vantor
