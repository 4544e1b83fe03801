/*
 * Turns the World's interface into one list of coloured, textured triangles plus draw commands, in
 * painting order. build_ui_batch first collects the widgets' state colours, then walks the
 * elements and lets a draw function per graphic kind work out its outlines in window pixels, with
 * y upwards. They all write through BatchWriter, where use() must choose the texture before
 * polygon() adds triangles. Open dropdown lists wait until their canvas is done, so they cover it.
 */
#include "engine/render/ui_batch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/sprite_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/line_graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

namespace {

// Multiplies channel by channel, so a white tint leaves a colour as it was.
Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color with_alpha_times(Color c, float k) {
  c.a *= k;
  return c;
}

// A point of a polygon: window position and texture coordinate.
struct Corner {
  Vector2 p;
  Vector2 uv;
};

// Appends triangles to the batch, opening a new command when the texture changes.
class BatchWriter {
 public:
  explicit BatchWriter(UiBatch& batch) : b_(batch) {}

  // Continues the last command if it draws with the same picture and has no scissor, takes over a
  // last command that is still empty, and otherwise opens a new one. Neighbouring graphics with
  // one texture thus share a draw call.
  void use(UiTexture texture, const std::string& sprite = {}) {
    if (!b_.commands.empty()) {
      UiDrawCommand& last = b_.commands.back();
      if (last.texture == texture && last.sprite == sprite && !last.scissor) return;
      if (last.index_count == 0) {
        last.texture = texture;
        last.sprite = sprite;
        return;
      }
    }
    UiDrawCommand c;
    c.texture = texture;
    c.sprite = sprite;
    // A command starts where the index list ends now, so its triangles are those appended while it
    // is the last command.
    c.first_index = static_cast<uint32_t>(b_.indices.size());
    b_.commands.push_back(std::move(c));
  }

  /// A polygon that every corner sees from its first corner (convex, or a fill sector from its
  /// pivot), as a fan of counter-clockwise triangles whatever the input order.
  void polygon(const std::vector<Corner>& corners, const Color& color) {
    assert(!b_.commands.empty() && "use() opens a command first");
    if (corners.size() < 3 || color.a <= 0.0f) return;
    // Twice the signed area by the shoelace formula: positive for counter-clockwise corners,
    // negative for clockwise. The unit square gives 2 or -2. A polygon with no area is dropped
    // before it adds vertices.
    float area2 = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Vector2 a = corners[i].p, c = corners[(i + 1) % corners.size()].p;
      area2 += a.x * c.y - c.x * a.y;
    }
    if (area2 == 0.0f) return;
    const auto base = static_cast<uint32_t>(b_.vertices.size());
    for (const Corner& k : corners) b_.vertices.push_back({k.p.x, k.p.y, k.uv.x, k.uv.y, color.r, color.g, color.b, color.a});
    const auto n = static_cast<uint32_t>(corners.size());
    // n corners give n - 2 triangles round the first one: four corners at base 8 give (8, 9, 10)
    // and (8, 10, 11). A clockwise outline has the last two indices swapped instead.
    for (uint32_t i = 1; i + 1 < n; ++i) {
      if (area2 > 0.0f) {
        b_.indices.insert(b_.indices.end(), {base, base + i, base + i + 1});
      } else {
        b_.indices.insert(b_.indices.end(), {base, base + i + 1, base + i});
      }
    }
    b_.commands.back().index_count = static_cast<uint32_t>(b_.indices.size()) - b_.commands.back().first_index;
  }

  /// An axis-aligned rectangle in plain colour.
  void solid(const Rect& r, const Color& color) {
    use(UiTexture::White);
    // The lower edge gets v = 1 because y points up in the window while v = 0 is a picture's first
    // row.
    polygon({{{r.x, r.y}, {0, 1}}, {{r.x + r.width, r.y}, {1, 1}}, {{r.x + r.width, r.y + r.height}, {1, 0}},
             {{r.x, r.y + r.height}, {0, 0}}},
            color);
  }

  /// Glyph quads from a text layout, each in its run's colour.
  void glyphs(const TextLayout& layout, const std::vector<Color>& run_colors, Vector2 offset = {0.0f, 0.0f}) {
    // Returns before use(), so an empty text doesn't split the batch with a texture change.
    if (layout.glyphs.empty()) return;
    use(UiTexture::Font);
    const float dx = offset.x, dy = offset.y;
    for (const GlyphQuad& q : layout.glyphs) {
      // The slants move the lower and upper edge sideways by different amounts, which leans the
      // quad. The colour is looked up by run number, so run_colors needs an entry for every run in
      // the layout.
      polygon({{{q.x0 + q.slant_bottom + dx, q.y0 + dy}, {q.u0, q.v1}},
               {{q.x1 + q.slant_bottom + dx, q.y0 + dy}, {q.u1, q.v1}},
               {{q.x1 + q.slant_top + dx, q.y1 + dy}, {q.u1, q.v0}},
               {{q.x0 + q.slant_top + dx, q.y1 + dy}, {q.u0, q.v0}}},
              run_colors[q.run]);
    }
  }

  /// Drops a trailing command that got no triangles.
  void finish() {
    // Only the last command can be empty, as use() takes over an empty one instead of adding
    // another behind it.
    if (!b_.commands.empty() && b_.commands.back().index_count == 0) b_.commands.pop_back();
  }

 private:
  UiBatch& b_;
};

// ---- images

// The part of the unit square (x right, y up) a filled image shows, as a convex polygon.
std::vector<Vector2> fill_polygon(const Image& image) {
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  const std::vector<Vector2> whole = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (image.type != ImageType::Filled) return whole;
  if (f <= 0.0f) return {};
  // Wraps any origin into 0 to 3, negative ones too (-1 becomes 3, 5 becomes 1), because it
  // indexes the pivot tables below.
  const int origin = ((image.fillOrigin % 4) + 4) % 4;
  switch (image.fillMethod) {
    case FillMethod::Horizontal: {
      // Origin 1 fills from the right: an amount of 0.25 shows x from 0.75 to 1. Any other origin
      // fills from the left.
      const float x0 = origin == 1 ? 1.0f - f : 0.0f, x1 = origin == 1 ? 1.0f : f;
      return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
    }
    case FillMethod::Vertical: {
      const float y0 = origin == 1 ? 1.0f - f : 0.0f, y1 = origin == 1 ? 1.0f : f;
      return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
    }
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360: break;
  }
  // A full turn would start and end on the same ray, so the complete square is returned instead of
  // a sector.
  if (f >= 1.0f) return whole;

  // Radial fills sweep angles measured in the unit square (so a quarter of a Radial360 fill is
  // exactly one quadrant of any rectangle). Angles in degrees, counter-clockwise from +x.
  Vector2 pivot{0.5f, 0.5f};
  // For a full circle the origins 0 to 3 start at the bottom, right, top and left: 270, 360, 450
  // and 540 degrees.
  float range = 360.0f, start_cw = 270.0f + 90.0f * static_cast<float>(origin);
  if (image.fillMethod == FillMethod::Radial180) {
    static const Vector2 pivots[4] = {{0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {0.0f, 0.5f}};  // bottom, right, top, left
    pivot = pivots[origin];
    range = 180.0f;
    start_cw = 180.0f + 90.0f * static_cast<float>(origin);
  } else if (image.fillMethod == FillMethod::Radial90) {
    static const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
    pivot = pivots[origin];
    range = 90.0f;
    start_cw = 90.0f - 90.0f * static_cast<float>(origin);
  }
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  // The start angles are given for a clockwise sweep. Counter-clockwise begins at the other end of
  // the range: a half circle from the bottom starts at 180 clockwise, at 0 otherwise. A full
  // circle begins at the same ray either way.
  const float start = image.fillClockwise || range == 360.0f ? start_cw : start_cw - range;
  const float sweep = f * range;

  auto hit = [&](float degrees) {  // where the ray from the pivot leaves the square
    const float a = degrees * kDeg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    // The longest way through a unit square is about 1.41, so 2 lies beyond every exit. An axis
    // the ray hardly moves along is skipped to avoid dividing by almost zero. From the centre at 0
    // degrees t is 0.5, which gives (1, 0.5).
    float t = 2.0f;
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? 1.0f : 0.0f) - pivot.x) / d.x);
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? 1.0f : 0.0f) - pivot.y) / d.y);
    return pivot + d * std::max(t, 0.0f);
  };
  std::vector<std::pair<float, Vector2>> corners;  // by sweep angle
  for (const Vector2& c : whole) {
    const Vector2 d = c - pivot;
    // A corner that is the pivot itself has no direction.
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;
    // How far into the sweep the ray meets this corner. Clockwise from 270, the bottom-left corner
    // lies at -135 degrees: (-135 - 270) * -1 is 405, which wraps to 45.
    float rel = std::fmod((std::atan2(d.y, d.x) * kRad2Deg - start) * dir, 360.0f);
    if (rel < 0.0f) rel += 360.0f;
    // Corners at either end of the sweep are left out, since hit() already supplies those points.
    if (rel > 1e-3f && rel < sweep - 1e-3f) corners.emplace_back(rel, c);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The pivot must come first: past 180 degrees the sector isn't convex, and polygon() can only
  // fan it from there. Half a clockwise full-circle fill from the bottom gives the centre, (0.5,
  // 0), (0, 0), (0, 1) and (0.5, 1), the left half.
  std::vector<Vector2> poly = {pivot, hit(start)};
  for (const auto& c : corners) poly.push_back(c.second);
  poly.push_back(hit(start + dir * sweep));
  return poly;
}

// The outline of `r` with corners rounded by `radius` (capped at half the shorter side), counter-
// clockwise from the bottom-left corner's arc; always kCornerSteps + 1 points per corner, so two
// outlines of one rectangle pair up point by point (the border ring relies on it).
constexpr int kCornerSteps = 6;
std::vector<Vector2> rounded_outline(const Rect& r, float radius) {
  // A radius of 30 on a 100 by 40 rectangle becomes 20. With radius 0 the points of each corner
  // coincide, but their number stays the same.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
  const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                              {r.x + r.width - radius, r.y + radius},
                              {r.x + r.width - radius, r.y + r.height - radius},
                              {r.x + radius, r.y + r.height - radius}};
  std::vector<Vector2> out;
  out.reserve(4 * (kCornerSteps + 1));
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kCornerSteps; ++i) {
      // Each corner covers a quarter turn in steps of 15 degrees, the first from 180 to 270 around
      // the bottom-left centre.
      const float a = (180.0f + 90.0f * static_cast<float>(c) + 90.0f * static_cast<float>(i) / kCornerSteps) * kDeg2Rad;
      out.push_back(centres[c] + Vector2(std::cos(a), std::sin(a)) * radius);
    }
  return out;
}

// A ring of `width` pixels just inside the (rounded) edge of `r`.
void draw_border(BatchWriter& out, const Rect& r, float radius, float width, const Color& color) {
  // At most half the shorter side, so the inner rectangle never turns inside out: width 30 on 100
  // by 40 becomes 20.
  width = std::min(width, 0.5f * std::min(r.width, r.height));
  if (!(width > 0.0f) || color.a <= 0.0f) return;
  const std::vector<Vector2> outer = rounded_outline(r, radius);
  const Rect in{r.x + width, r.y + width, r.width - 2.0f * width, r.height - 2.0f * width};
  // Taking the width off the radius keeps the ring equally thick round the bend: radius 12 and
  // width 4 leave 8 inside. A border wider than the radius gets square inner corners.
  const std::vector<Vector2> inner = rounded_outline(in, std::max(radius - width, 0.0f));
  out.use(UiTexture::White);
  // One quad joins each pair of neighbouring points on both outlines, and the last pair wraps to
  // the first. Quads between coinciding points have no area and are dropped by polygon().
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const std::size_t j = (i + 1) % outer.size();
    out.polygon({{outer[i], {0, 0}}, {outer[j], {0, 0}}, {inner[j], {0, 0}}, {inner[i], {0, 0}}}, color);
  }
}

void draw_image(BatchWriter& out, const Image& image, Rect rect, const Color& color, SpriteCache* sprites,
                float pixels_per_unit) {
  const SpriteImage* picture = nullptr;
  bool textured = !image.sprite.empty();
  // A picture that can't be had turns the image into a plain coloured shape. Without a cache the
  // sprite name still goes into the command, but the picture's size is unknown and its aspect
  // isn't kept.
  if (textured && sprites) {
    picture = sprites->get(image.sprite);
    textured = picture != nullptr;
  }
  if (image.preserveAspect && picture && picture->width > 0 && picture->height > 0 && rect.width > 0 && rect.height > 0) {
    const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    // Shrinks the longer direction and centres the rest: a square picture in a 200 by 100
    // rectangle becomes 100 wide and moves right by 50.
    if (rect.width / rect.height > aspect) {
      const float w = rect.height * aspect;
      rect.x += (rect.width - w) * 0.5f;
      rect.width = w;
    } else {
      const float h = rect.width / aspect;
      rect.y += (rect.height - h) * 0.5f;
      rect.height = h;
    }
  }
  const bool rounded = image.cornerRadius > 0.0f && image.type != ImageType::Filled;
  const float radius = rounded ? image.cornerRadius * pixels_per_unit : 0.0f;
  std::vector<Corner> corners;
  if (rounded && rect.width > 0.0f && rect.height > 0.0f) {
    for (const Vector2& p : rounded_outline(rect, radius))
      corners.push_back({p, {(p.x - rect.x) / rect.width, 1.0f - (p.y - rect.y) / rect.height}});
  } else {
    // The fill is worked out in the unit square and stretched here, so the same numbers place the
    // point and, with y flipped, pick the matching part of the picture.
    const std::vector<Vector2> poly = fill_polygon(image);
    corners.reserve(poly.size());
    for (const Vector2& n : poly)
      corners.push_back({{rect.x + n.x * rect.width, rect.y + n.y * rect.height}, {n.x, 1.0f - n.y}});
  }
  // An amount of 0 gives no corners, and then no command is opened either.
  if (corners.size() >= 3) {
    if (textured) {
      out.use(UiTexture::Sprite, image.sprite);
    } else {
      out.use(UiTexture::White);
    }
    out.polygon(corners, color);
  }
  if (image.borderWidth > 0.0f && image.type != ImageType::Filled) {
    Color border = image.borderColor;
    // The border fades with the image's final alpha, its own colour's included: a border alpha of
    // 1 on an image at 0.5 is drawn at 0.5.
    border.a *= color.a;
    draw_border(out, rect, radius, image.borderWidth * pixels_per_unit, border);
  }
}

// A LineGraphic: one quad per segment and a small disc at every point, so corners join smoothly.
void draw_line(BatchWriter& out, const LineGraphic& line, const Rect& rect, const Color& color, float pixels_per_unit) {
  const std::size_t n = line.points.size();
  const float half = 0.5f * line.lineWidth * pixels_per_unit;
  if (n < 2 || !(half > 0.0f)) return;
  std::vector<Vector2> p;
  p.reserve(n);
  for (const Vector2& f : line.points) p.push_back({rect.x + f.x * rect.width, rect.y + f.y * rect.height});
  out.use(UiTexture::White);
  // Four points make three segments, or four when closed, the last one leading back to the first
  // point.
  const std::size_t segments = line.closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % n];
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Repeated points have no direction, and dividing by their length would fail; the disc still
    // marks the spot.
    if (!(len > 0.0f)) continue;
    // At right angles to the segment and half the line's width long: d = (10, 0) with half = 2
    // gives (0, 2).
    const Vector2 side = Vector2(-d.y, d.x) * (half / len);
    out.polygon({{a - side, {0, 0}}, {b - side, {0, 0}}, {b + side, {0, 0}}, {a + side, {0, 0}}}, color);
  }
  constexpr int kJoinSides = 8;
  // The end points get discs as well, so an open line has rounded ends reaching half a width
  // beyond its points.
  for (const Vector2& c : p) {
    std::vector<Corner> disc;
    for (int k = 0; k < kJoinSides; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / kJoinSides;
      disc.push_back({c + Vector2(std::cos(a), std::sin(a)) * half, {0, 0}});
    }
    out.polygon(disc, color);
  }
}

// ---- texts

// Pixels per canvas unit for an element: the canvas's scale times the local scales on the way.
Vector2 element_scale(const GameObject& object, const Canvas& canvas, Vector2 screen_size) {
  Vector2 s{1.0f, 1.0f};
  // Stops below the canvas's own object, whose scale comes from scale_for. A parent at 0.5, the
  // element at 3 and a canvas scale of 2 give 3.
  for (const GameObject* o = &object; o && o != &canvas.game_object(); o = o->parent())
    if (o->get_component<RectTransform>()) {
      // Mirrored elements have negative scales, but sizes in pixels must stay positive.
      const Vector3 l = o->transform.local_scale();
      s *= Vector2(std::fabs(l.x), std::fabs(l.y));
    }
  return s * canvas.scale_for(screen_size);
}

// Pixels per canvas unit for lengths that have no direction (radii, widths).
float unit_pixels(const GameObject& object, const Canvas& canvas, Vector2 screen_size) {
  const Vector2 s = element_scale(object, canvas, screen_size);
  return std::min(s.x, s.y);
}

// Lays the runs out once and draws that layout up to ten times: shadow first, then the outline
// copies, then the text, since later triangles cover earlier ones.
void draw_text(BatchWriter& out, const Text& text, const Rect& rect, Vector2 scale, const Color& tint, float alpha,
               const FontAtlas& font) {
  if (!font.loaded()) return;
  std::vector<TextRun> runs = text.runs();
  if (runs.empty()) return;
  const bool bold_face = font.selects_bold_face(text.font, text.game_object().name);
  std::vector<Color> colors;
  colors.reserve(runs.size());
  for (TextRun& r : runs) {
    // Bold comes from the run or from the font's name, so either is enough. `colors` is filled in
    // the order of the runs because glyphs() finds its colour by run number.
    r.bold = r.bold || bold_face;
    colors.push_back(with_alpha_times(r.color * tint, alpha));
  }
  TextLayoutSettings s;
  s.box = rect;
  s.alignment = text.alignment;
  s.scale = scale;
  s.line_spacing = text.lineSpacing;
  s.base_size = text.fontSize;
  const TextLayout layout = font.layout(runs, s);
  // Shadow and outline under the text: the whole layout again, shifted, in one colour each.
  auto under = [&](Color c, Vector2 offset) {
    // Shadow and outline keep their own colour and take only the alpha of the widget's tint,
    // besides the group's.
    c = with_alpha_times(c, alpha * tint.a);
    if (c.a <= 0.0f) return;
    out.glyphs(layout, std::vector<Color>(colors.size(), c), offset);
  };
  const float unit = std::min(scale.x, scale.y);
  if (text.shadowOffset.x != 0.0f || text.shadowOffset.y != 0.0f) under(text.shadowColor, text.shadowOffset * scale);
  if (text.outlineWidth > 0.0f) {
    // Eight shifted copies read as an even rim at the sizes a HUD uses.
    const float w = text.outlineWidth * unit;
    // 1 / √2, so the diagonal copies lie as far out as the straight ones.
    constexpr float kDiagonal = 0.7071f;
    for (const Vector2 d : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1), Vector2(kDiagonal, kDiagonal),
                            Vector2(-kDiagonal, kDiagonal), Vector2(kDiagonal, -kDiagonal), Vector2(-kDiagonal, -kDiagonal)})
      under(text.outlineColor, d * w);
  }
  out.glyphs(layout, colors);
}

// The open list of a dropdown: one row per option the size of the dropdown, the current
// option checked, the highlighted one banded in the text colour.
void draw_dropdown_list(BatchWriter& out, const Dropdown& dropdown, const UiElement& e, Vector2 screen_size,
                        const FontAtlas& font) {
  const int n = static_cast<int>(dropdown.options.size());
  const Rect& r = e.screen_rect;
  if (n == 0 || r.height <= 0.0f) return;
  const GameObject& object = dropdown.game_object();
  const float alpha = CanvasGroup::effective_alpha(object);
  const float list_h = r.height * static_cast<float>(n);
  float top = r.y;  // below the dropdown
  // Opens upwards only if the list would cross the window's bottom and fits above. With r.y = 50,
  // height 30 and four options, 50 - 120 is below 0, so in a window 600 high `top` becomes 200 and
  // the list fills 80 to 200.
  if (r.y - list_h < 0.0f && r.y + r.height + list_h <= screen_size.y) top = r.y + r.height + list_h;

  Color background;
  if (const Image* img = object.get_component<Image>(); img && img->enabled()) background = img->color;
  const Text* caption = dropdown.captionText.get();
  TextRun style;
  // The look for a dropdown without a caption; a caption replaces the colour, size and style so
  // that rows match it.
  style.color = Color{0.2f, 0.2f, 0.2f, 1.0f};
  if (caption) {
    style.color = caption->color;
    style.size = caption->fontSize;
    style.bold = caption->fontStyle == FontStyle::Bold || caption->fontStyle == FontStyle::BoldAndItalic;
    style.italic = caption->fontStyle == FontStyle::Italic || caption->fontStyle == FontStyle::BoldAndItalic;
  }
  const Color text_color = with_alpha_times(style.color, alpha);
  out.solid({r.x, top - list_h, r.width, list_h}, with_alpha_times(background, alpha));

  const Vector2 scale = element_scale(caption ? caption->game_object() : object, *e.canvas, screen_size);
  // In a row 200 by 30 the mark gets the first 24 pixels and the label the next 170, which leaves
  // a margin of 6.
  const float check_w = r.height * 0.8f;
  for (int i = 0; i < n; ++i) {
    // y points up, so option 0 sits directly under `top` and later ones step downwards.
    const Rect row{r.x, top - r.height * static_cast<float>(i + 1), r.width, r.height};
    if (i == dropdown.highlighted_option()) out.solid(row, with_alpha_times(style.color, alpha * 0.25f));
    // Without a font the background and the highlight are still drawn.
    if (!font.loaded()) continue;
    TextLayoutSettings s;
    s.alignment = TextAnchor::MiddleLeft;
    s.scale = scale;
    s.base_size = style.size;
    if (i == dropdown.value) {
      TextRun check = style;
      check.text = "\u2713";
      s.box = {row.x, row.y, check_w, row.height};
      s.alignment = TextAnchor::MiddleCenter;
      out.glyphs(font.layout({check}, s), {text_color});
      s.alignment = TextAnchor::MiddleLeft;
    }
    TextRun label = style;
    label.text = dropdown.options[static_cast<std::size_t>(i)];
    s.box = {row.x + check_w, row.y, std::max(row.width - check_w - r.height * 0.2f, 0.0f), row.height};
    out.glyphs(font.layout({label}, s), {text_color});
  }
}

}  // namespace

// The batch is built anew on each call. A window without a positive width and height gives an
// empty one.
UiBatch build_ui_batch(const World& world, Vector2 screen_size, const FontAtlas& font, SpriteCache* sprites) {
  UiBatch batch;
  if (!(screen_size.x > 0.0f) || !(screen_size.y > 0.0f)) return batch;
  const std::vector<UiElement> list = ui_draw_list(world, screen_size);

  // The state colour of every widget, multiplied into the graphics it tints.
  std::unordered_map<const GameObject*, Color> tints;
  // Needs its own pass, because a widget can tint a graphic that stands earlier in the list than
  // itself.
  for (const UiElement& e : list)
    for (const auto& c : e.object->components()) {
      if (c->is_destroyed() || !c->enabled()) continue;
      const auto* widget = dynamic_cast<const Selectable*>(c.get());
      if (!widget) continue;
      const GameObject* target = widget->targetGraphic.get();
      // A widget without a target graphic tints its own object.
      if (!target) target = e.object;
      auto [it, fresh] = tints.try_emplace(target, widget->state_color());
      // Two widgets sharing a target combine: factors of 0.5 and 0.8 make 0.4.
      if (!fresh) it->second = it->second * widget->state_color();
    }

  BatchWriter out(batch);
  std::vector<const UiElement*> open_lists;  // dropdown lists of the current canvas, drawn over it
  // The stored pointers refer into `list`, which must stay unchanged until the last flush.
  auto flush_lists = [&] {
    for (const UiElement* e : open_lists)
      draw_dropdown_list(out, *e->object->get_component<Dropdown>(), *e, screen_size, font);
    open_lists.clear();
  };
  const Canvas* layer = nullptr;
  for (const UiElement& e : list) {
    // A change of canvas ends the previous layer, so its open lists are drawn now, above that
    // canvas but under the next one.
    if (e.canvas != layer) {
      flush_lists();
      layer = e.canvas;
    }
    const GameObject& object = *e.object;
    const float alpha = CanvasGroup::effective_alpha(object);
    const auto tint_it = tints.find(&object);
    const Color tint = tint_it == tints.end() ? Color{} : tint_it->second;
    // Graphics on one object are painted in component order, later ones on top.
    for (const auto& c : object.components()) {
      if (c->is_destroyed() || !c->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(c.get())) {
        draw_image(out, *image, e.screen_rect, with_alpha_times(image->color * tint, alpha), sprites,
                   unit_pixels(object, *e.canvas, screen_size));
      } else if (const auto* line = dynamic_cast<const LineGraphic*>(c.get())) {
        draw_line(out, *line, e.screen_rect, with_alpha_times(line->color * tint, alpha),
                  unit_pixels(object, *e.canvas, screen_size));
      } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
        draw_text(out, *text, e.screen_rect, element_scale(object, *e.canvas, screen_size), tint, alpha, font);
      } else if (const auto* dropdown = dynamic_cast<const Dropdown*>(c.get()); dropdown && dropdown->is_expanded()) {
        open_lists.push_back(&e);
      }
    }
  }
  // The last canvas has no successor to trigger its flush.
  flush_lists();
  out.finish();
  return batch;
}

}  // namespace engine
