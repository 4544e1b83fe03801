#pragma once
// The interface as triangles: build_ui_batch() walks every canvas's elements
// in drawing order (ui_draw_list in ui_raycast.h) and turns their images and
// texts into one vertex list, one index list and a list of draw commands,
// without touching the graphics library.
//
// Drawing it: positions are window pixels with the origin at the BOTTOM-LEFT
// corner and y up (an orthographic projection of 0…width by 0…height, which
// is also what glScissor takes). Texture coordinates have v = 0 at the first
// (top) row of the picture as stored, so pictures upload without flipping.
// Colours are straight (not premultiplied) RGBA in 0…1: blend with source
// alpha, one minus source alpha. Draw the commands in order, each as
// index_count indices from first_index, with depth testing and face culling
// off. A command's texture is one of:
//   White   — plain colour: sample a 1 x 1 white texture;
//   Font    — the FontAtlas's coverage bitmap, its single channel read as
//             alpha with white colour (swizzle R to A, ONE to RGB);
//   Sprite  — the RGBA picture SpriteCache::get(sprite) returns (a white
//             texture when it returns nullptr).
//
// What is drawn, per element of an active object:
// - Image: a quad of its colour over its rectangle (the sprite stretched, or
//   fitted with preserveAspect when a SpriteCache is given). Filled images
//   show only fillAmount of it: Horizontal and Vertical exactly, the radial
//   fills as a fan sweeping the rectangle. Sliced and Tiled draw as Simple.
//   A cornerRadius rounds the quad into a convex polygon (the sprite mapped
//   over the whole rectangle); a borderWidth adds a ring of borderColor
//   inside the edge. Both are canvas units, scaled like the text.
// - LineGraphic: a quad per segment and a small disc per point.
// - Text: one quad per glyph, each in its rich-text run's colour, sized by the
//   canvas scale (and the elements' local scales), aligned in the rectangle.
//   Texts do not wrap. A shadow (shadowOffset) and an outline (eight copies
//   shifted by outlineWidth) are drawn under the text. A `font` naming another file than the atlas's faces is
//   reported once and drawn in the atlas's face.
// - The graphics a widget tints (targetGraphic, or the widget's own object)
//   have their colours multiplied by the widget's state colour
//   (Selectable::state_color: normal, highlighted, pressed, selected,
//   disabled).
// - Every alpha is multiplied by the element's CanvasGroup alpha
//   (CanvasGroup::effective_alpha).
// - An open Dropdown's list of options is drawn below it (above it when it
//   does not fit below), over the rest of its canvas.
// Disabled Image and Text components draw nothing; inactive objects are not
// in the drawing order at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class World;
class FontAtlas;
class SpriteCache;

/// One corner of a triangle. 32 bytes: position at offset 0, texture coordinate at 8, colour at 16.
struct UiVertex {
  float x = 0.0f, y = 0.0f;  ///< window pixels, origin bottom-left, y up
  float u = 0.0f, v = 0.0f;  ///< v = 0 at the picture's top row
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};
static_assert(sizeof(UiVertex) == 32);

enum class UiTexture { White, Font, Sprite };

/// A run of triangles drawn with one texture and one clip rectangle.
struct UiDrawCommand {
  UiTexture texture = UiTexture::White;
  std::string sprite;           ///< the picture's path under the content folder (texture Sprite)
  std::optional<Rect> scissor;  ///< window pixels, origin bottom-left; none: not clipped
  uint32_t first_index = 0;
  uint32_t index_count = 0;
};

/// Everything one frame of the interface draws.
struct UiBatch {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle, into vertices
  std::vector<UiDrawCommand> commands;
};

/// The interface of `world` laid out for a window of `screen_size` pixels, back to front. Texts use
/// `font` (none when it is not loaded); with `sprites`, pictures that cannot be read draw as plain
/// colour and preserveAspect uses the pictures' sizes.
UiBatch build_ui_batch(const World& world, Vector2 screen_size, const FontAtlas& font, SpriteCache* sprites = nullptr);

}  // namespace engine
