/*
 * Creates a GL context that needs no window, renders into framebuffers of its own and reads the
 * result back as an image. The constructor leaves the context current; resize() must then allocate
 * the targets before anything is drawn or read. Apart from makeCurrent() and the destructor, the
 * methods rely on the context already being current. With multisampling, drawing goes to one
 * framebuffer and reading goes through a second, single-sampled one.
 */
#include "engine/render/offscreen.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include <epoxy/egl.h>

#include "engine/core/error.h"
#include "engine/render/png.h"

namespace vantor {

// surface stays EGL_NO_SURFACE when the context can be made current without one.
struct Offscreen::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
};

namespace {

// Matches whole names only: a name that is merely the beginning of a longer entry is passed over
// and the search goes on behind it. A null list has no extensions.
bool hasExtension(const char* list, std::string_view name) {
  if (!list) return false;
  std::string_view all(list);
  size_t at = 0;
  while ((at = all.find(name, at)) != std::string_view::npos) {
    size_t end = at + name.size();
    if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' ')) return true;
    at = end;
  }
  return false;
}

// eglGetError also resets the error, so this must be the first EGL call after the failure.
std::string eglErrorText() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
  return buf;
}

}  // namespace

Offscreen::Offscreen(GlApi api) : egl_(std::make_unique<Egl>()) {
  Egl& e = *egl_;
  // Asked without a display, EGL lists the client extensions, which tell whether a surfaceless
  // display can be requested at all.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  bool surfaceless = hasExtension(client, "EGL_MESA_platform_surfaceless");
  if (surfaceless) e.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (e.display == EGL_NO_DISPLAY) {
    // Cleared so that the default display takes the path with a configuration and a pbuffer.
    surfaceless = false;
    e.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  }
  if (e.display == EGL_NO_DISPLAY) throw Error("no EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(e.display, &major, &minor)) throw Error("cannot initialise EGL: " + eglErrorText());
  const bool es = api == GlApi::gles;
  // The bound API decides which kind of context eglCreateContext makes, so this has to come first.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) throw Error("EGL has no " + std::string(es ? "GL ES" : "OpenGL"));

  const char* display = eglQueryString(e.display, EGL_EXTENSIONS);
  // All three are needed: this path neither chooses a configuration nor creates a surface.
  const bool configless = surfaceless && hasExtension(display, "EGL_KHR_no_config_context") &&
                          hasExtension(display, "EGL_KHR_surfaceless_context");
  EGLConfig config = nullptr;
  if (!configless) {
    const EGLint attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                            es ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                            EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint n = 0;
    if (!eglChooseConfig(e.display, attrs, &config, 1, &n) || n == 0) throw Error("no EGL configuration for a pbuffer");
    // One pixel is enough: the surface only serves to make the context current, while images are
    // drawn into the framebuffers of resize().
    const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    e.surface = eglCreatePbufferSurface(e.display, config, pb);
    if (e.surface == EGL_NO_SURFACE) throw Error("cannot create an EGL pbuffer: " + eglErrorText());
  }
  // GL ES 3 for multisampled framebuffers and blits, else 2; desktop GL as the driver offers it.
  static constexpr EGLint esVersions[] = {3, 2}, desktopVersions[] = {0};
  // The first version that yields a context wins. Version 0 stands for no version attribute at
  // all.
  for (EGLint version : es ? std::span<const EGLint>(esVersions) : std::span<const EGLint>(desktopVersions)) {
    const EGLint withVersion[] = {EGL_CONTEXT_MAJOR_VERSION, version, EGL_NONE};
    const EGLint none[] = {EGL_NONE};
    e.context = eglCreateContext(e.display, configless ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT,
                                 version ? withVersion : none);
    if (e.context != EGL_NO_CONTEXT) break;
  }
  if (e.context == EGL_NO_CONTEXT) throw Error("cannot create an EGL context: " + eglErrorText());
  makeCurrent();
}

Offscreen::~Offscreen() {
  // GL names can be deleted only in their own context, so this is skipped when it cannot be made
  // current. The context is then released, because EGL puts off destroying one that is still
  // current.
  if (eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context)) destroyTargets();
  eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(egl_->display, egl_->context);
  if (egl_->surface != EGL_NO_SURFACE) eglDestroySurface(egl_->display, egl_->surface);
  // The display stays initialised: other offscreen contexts of the process may share it.
}

void Offscreen::makeCurrent() {
  if (!eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context))
    throw Error("cannot make the EGL context current: " + eglErrorText());
}

// GL ignores the name 0 on deletion, so this also works before the first resize() and after a
// partial one. Resetting the names makes a second call harmless.
void Offscreen::destroyTargets() {
  GLuint fbos[2] = {fbo_, resolveFbo_};
  GLuint rbs[3] = {color_, depth_, resolveColor_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(3, rbs);
  fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
}

void Offscreen::resize(int width, int height, int samples) {
  if (width <= 0 || height <= 0) throw Error("the image size must be positive");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize)
    throw Error("the image may be at most " + std::to_string(maxSize) + " pixels wide and high");
  // Comes after the size checks, so a refused size leaves the previous targets in place.
  destroyTargets();
  width_ = width;
  height_ = height;
  // Multisampled renderbuffers need GL ES 3 or desktop GL 3; they are resolved by a blit.
  GLint maxSamples = 0;
  if (epoxy_gl_version() >= 30) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 16 where 8 is the maximum gives 8. Below version 3 the maximum stays 0, so the
  // targets are single-sampled.
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  const bool packed = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_OES_packed_depth_stencil");
  const GLenum colorFormat = epoxy_gl_version() >= 30 ? GL_RGBA8 : GL_RGBA4;
  auto storage = [&](GLenum format) {
    if (samples_ > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, format, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  storage(colorFormat);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  storage(packed ? GL_DEPTH24_STENCIL8 : GL_STENCIL_INDEX8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw Error("the offscreen framebuffer is not complete");
  // glReadPixels cannot read a multisampled framebuffer, so a single-sampled one of the same size
  // and colour format receives the resolved image. It needs no depth, as only colour is copied.
  if (samples_ > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  }
  bind();
}

void Offscreen::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

// channels must be 3 or 4, since the copy below writes three bytes per pixel for anything but 4.
// The drawing framebuffer is bound again before returning, so rendering can go on.
void Offscreen::readPixels(std::vector<uint8_t>& out, int channels) {
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // The blit averages the samples. Source and destination rectangles are identical, as a
    // multisample resolve cannot scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }
  // RGBA with unsigned bytes is the one read-back format every GL ES context supports.
  const size_t row = static_cast<size_t>(width_) * 4;
  scratch_.resize(row * height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  bind();
  out.resize(static_cast<size_t>(width_) * height_ * channels);
  // GL counts rows from the bottom; images from the top.
  for (int y = 0; y < height_; ++y) {
    // With a height of 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
    const uint8_t* src = scratch_.data() + (height_ - 1 - y) * row;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * width_ * channels;
    if (channels == 4) {
      std::memcpy(dst, src, row);
    } else {
      // Drops the alpha byte: pixel x moves from offset 4x to 3x.
      for (int x = 0; x < width_; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
    }
  }
}

void Offscreen::writePng(const std::string& path) {
  std::vector<uint8_t> rgb;
  readPixels(rgb, 3);
  // Needs the qualified name, because inside the class writePng finds this member and hides the
  // free function.
  vantor::writePng(path, width_, height_, 3, rgb);
}

}  // namespace vantor
