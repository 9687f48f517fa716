#pragma once
// The floor of a frame (the cleared background, the grid, the shadows laid from their texture) kept
// as a picture while nothing it shows changes, so that a frame in which only the robot moves, or
// nothing does, starts from a copy instead of drawing the floor again. Two layers: the plain floor
// (background and grid, which only the view changes) and the floor with its shadows (which also
// change with what casts them).
//
// A layer is stored only when a frame offers the same key as the frame before it: while the camera
// orbits or the robot moves every frame, nothing is copied that the next frame could not use.
#include <cstdint>

#include "engine/core/mat4.h"
#include "engine/render/gl_target.h"
#include "engine/render/theme.h"

namespace vantor {

class FloorLayers {
public:
  enum Layer { plain, shadowed, LAYERS };

  // Everything a layer's pixels follow from.
  struct Key {
    M4 view, proj;
    int width = 0, height = 0;
    const Theme* theme = nullptr;
    double gridScale = 0;     // 0: no grid
    int shadowTexture = -1;   // shadowed: which drawing of the shadow texture is laid
    bool operator==(const Key& o) const {
      return view == o.view && proj == o.proj && width == o.width && height == o.height && theme == o.theme &&
             gridScale == o.gridScale && shadowTexture == o.shadowTexture;
    }
  };

  FloorLayers() = default;
  ~FloorLayers();
  FloorLayers(const FloorLayers&) = delete;
  FloorLayers& operator=(const FloorLayers&) = delete;

  // Copies the layer into the bound framebuffer's colour when it holds key; false otherwise.
  bool restore(Layer layer, const Key& key);
  // The bound framebuffer's colour is the layer for key: stored when the last frame offered the
  // same key.
  void offer(Layer layer, const Key& key);
  // Forgets both layers (the next frames draw the floor and store it afresh).
  void clear();

  // How many times a layer was restored: a test sees the reuse.
  int restores() const { return restores_; }

private:
  struct Slot {
    GlTarget target;
    Key held, offered;
    bool holding = false, wasOffered = false;
  };

  Slot slots_[LAYERS];
  int restores_ = 0;
};

}  // namespace vantor
