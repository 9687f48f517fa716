#pragma once
// How the 3D view is drawn. high: 4× multisampling and the planar shadows drawn afresh every frame,
// for a GPU. fast: for a software rasteriser (Mesa's llvmpipe, softpipe, swrast), where every
// covered sample costs CPU time: one sample a pixel smoothed by a post-process pass, the shadows
// drawn once into a floor texture that is reused until something that casts one moves, the far sides
// of closed meshes left out (mesh_facing.h), and the floor (background, grid, shadows) copied from
// the last frames while it stays the same (floor_layers.h). automatic picks fast on a software
// rasteriser, else high.
#include <optional>
#include <string_view>

namespace vantor {

enum class RenderQuality { automatic, high, fast };

// "auto", "high", "fast".
std::string_view qualityName(RenderQuality q);
// The quality named so; none for any other text.
std::optional<RenderQuality> parseQuality(std::string_view name);

// True for the GL_RENDERER string of a software rasteriser.
bool softwareRenderer(std::string_view glRenderer);

// What automatic means on a software rasteriser or not; high and fast stay as they are.
RenderQuality effectiveQuality(RenderQuality chosen, bool software);

}  // namespace vantor
