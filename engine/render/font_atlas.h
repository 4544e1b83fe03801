#pragma once
// FontAtlas: one font family (a regular and a bold face) baked once, at a few
// pixel sizes, into a single-channel bitmap, and the text layout that places
// glyph quads from it.
//
// The bitmap holds coverage (0 empty … 255 full), first row at the top; a
// glyph's texture coordinates use the same convention (v = 0 is the first
// row). The renderer uploads it as one red-channel texture and reads the red
// channel as alpha.
//
// Baked glyphs: printable ASCII (32…126), Latin-1 (160…255) and a few symbols
// (dashes, curly quotes, bullet, ellipsis, euro, trade mark, arrows, star,
// check mark, infinity). Text is UTF-8; a character the atlas lacks is drawn
// as '?' and reported once.
//
// Sizes: text of N pixels is drawn from the smallest baked size of at least N
// (the largest baked size for anything bigger), scaled to N. A font size is the
// size of the face's em square in pixels. Italic text is the upright glyphs
// slanted.
//
// Layout coordinates are window pixels with the origin at the bottom-left
// corner and y up, like the interface's rectangles (ui_raycast.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

/// The sizes the game bakes by default, in pixels.
inline const std::vector<int> kDefaultFontPixelSizes = {14, 20, 28, 40, 56, 80, 112};
/// The family the game ships with (a file name under the content folder's fonts/, or the system's).
inline constexpr std::string_view kDefaultFontFile = "DejaVuSans.ttf";
inline constexpr std::string_view kDefaultBoldFontFile = "DejaVuSans-Bold.ttf";

/// One glyph placed by a layout. Corners in window pixels (y up): (x0, y0) bottom-left, (x1, y1)
/// top-right; an italic glyph's top edge is shifted right by `slant_top` and its bottom edge by
/// `slant_bottom`. Texture coordinates: (u0, v0) at the top-left corner, (u1, v1) bottom-right.
struct GlyphQuad {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  float slant_top = 0.0f;
  float slant_bottom = 0.0f;
  std::size_t run = 0;  ///< index of the TextRun it came from
};

/// How a layout places text in its box.
struct TextLayoutSettings {
  Rect box;                                    ///< window pixels, origin bottom-left
  TextAnchor alignment = TextAnchor::UpperLeft;
  Vector2 scale{1.0f, 1.0f};                   ///< pixels per unit of TextRun::size, across and up
  float line_spacing = 1.0f;                   ///< multiplies the distance between baselines
  bool wrap = false;                           ///< break lines at spaces to fit box.width
  int base_size = 14;                          ///< size of lines that hold no character
};

/// The result of a layout: the glyph quads (spaces have none) and the block's size in pixels.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Vector2 size{0.0f, 0.0f};
  int line_count = 0;
};

class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// Where a font file of the game is: `content_dir`/fonts/`file_name` when present, else the
  /// system's DejaVu folder; empty when neither holds it.
  static std::string find_font_file(const std::string& content_dir, std::string_view file_name);

  /// Reads the font files and bakes every glyph at every size in `pixel_sizes` (each 4…256).
  /// An empty `bold_path` draws bold text with the regular face. False, after one error line
  /// naming the file, when a file is missing or is not a TrueType font; the atlas is then empty.
  bool load(const std::string& regular_path, const std::string& bold_path,
            const std::vector<int>& pixel_sizes = kDefaultFontPixelSizes);
  /// Loads the game's DejaVu Sans pair found through find_font_file(); false after one error
  /// line naming the file and the places searched.
  bool load_default(const std::string& content_dir, const std::vector<int>& pixel_sizes = kDefaultFontPixelSizes);
  /// True after a successful load.
  bool loaded() const;

  /// The coverage bitmap, width() * height() bytes, row by row from the top.
  const std::vector<uint8_t>& pixels() const;
  int width() const;
  int height() const;
  /// The baked pixel sizes, ascending.
  const std::vector<int>& pixel_sizes() const;
  /// The regular face's file name (without folders), e.g. "DejaVuSans.ttf".
  const std::string& regular_file_name() const;
  /// The bold face's file name; the regular one when no bold face was loaded.
  const std::string& bold_file_name() const;

  /// Whether a Text whose `font` field is `font_field` (a file under the content folder; empty: the
  /// default) draws with the bold face: true when it names the bold face's file. A file that is
  /// neither face is drawn with the regular face, reported once per atlas in a warning naming
  /// `object_name` and the field.
  bool selects_bold_face(std::string_view font_field, std::string_view object_name) const;
  /// True when the atlas has a glyph for `codepoint`.
  bool has_glyph(uint32_t codepoint) const;
  /// Distance between baselines of single-spaced lines at `pixel_size`.
  float line_height(float pixel_size, bool bold = false) const;

  /// Places `runs` (their sizes multiplied by settings.scale) in settings.box: lines split at
  /// '\n' (and at spaces when wrapping), each aligned as asked, the block aligned vertically.
  /// Nothing when the atlas is not loaded.
  TextLayout layout(const std::vector<TextRun>& runs, const TextLayoutSettings& settings) const;
  /// The size in pixels of `text` in one style at `pixel_size` (lines split at '\n').
  Vector2 measure(std::string_view text, float pixel_size, bool bold = false) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
