#pragma once
// Text: a label. The string is kept exactly as written, markup included; the
// renderer draws it through rich_text_runs().
//
// Rich-text markup (when richText is on): <color=VALUE>…</color>, <b>…</b>,
// <i>…</i>, <size=N>…</size>, nested freely. VALUE is #RRGGBB, #RRGGBBAA
// (hexadecimal, either case) or one of the names aqua, black, blue, brown,
// cyan, darkblue, fuchsia, green, grey, lightblue, lime, magenta, maroon,
// navy, olive, orange, purple, red, silver, teal, white, yellow; it may be
// quoted. A colour replaces the text's colour for its span. A closing tag
// closes the innermost open tag of its kind only when that tag is the
// innermost of all; any other closing tag, an unknown tag or a malformed one
// is ordinary text. A tag left open applies to the end of the text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/named_enum.h"

namespace engine {

/// Where the text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
inline constexpr std::array<std::string_view, 9> kTextAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
    "LowerLeft", "LowerCenter", "LowerRight"};
inline std::string_view enum_name(TextAnchor a) { return detail::enum_name_in(kTextAnchorNames, a); }
inline bool enum_from_name(std::string_view s, TextAnchor& a) { return detail::enum_from_name_in(kTextAnchorNames, s, a); }

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
inline constexpr std::array<std::string_view, 4> kFontStyleNames = {"Normal", "Bold", "Italic", "BoldAndItalic"};
inline std::string_view enum_name(FontStyle f) { return detail::enum_name_in(kFontStyleNames, f); }
inline bool enum_from_name(std::string_view s, FontStyle& f) { return detail::enum_from_name_in(kFontStyleNames, s, f); }

/// One stretch of text drawn in one style.
struct TextRun {
  std::string text;
  Color color;
  int size = 14;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits rich text into runs of one style each, in order; empty runs are left out and
/// neighbouring runs of the same style are merged. Outside any tag a run has `base`.
std::vector<TextRun> rich_text_runs(std::string_view text, const TextRun& base);
/// The text without its markup (the concatenated texts of rich_text_runs()).
std::string strip_rich_text(std::string_view text);
/// Reads a markup colour value (see above); false for anything else.
bool parse_rich_text_color(std::string_view value, Color& out);

class Text : public Component {
  VEXO_COMPONENT(Text)
 public:
  std::string text;
  std::string font;  ///< font file under the content folder; empty: the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Color color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool richText = true;
  bool raycastTarget = false;  ///< labels let pointers through to the widget behind unless asked
  // Legibility over a busy picture (the race views): an outline of outlineWidth canvas units
  // around every glyph and a copy of the text shifted by shadowOffset (y up), both drawn under
  // the text in their own colours times the text's alpha. Width 0 and offset (0, 0) draw nothing.
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 0.0f;
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.6f};
  Vector2 shadowOffset{0.0f, 0.0f};

  template <class V>
  void fields(V& v) {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("fontStyle", fontStyle);
    v("color", color);
    v("alignment", alignment);
    v("lineSpacing", lineSpacing);
    v("richText", richText);
    v("raycastTarget", raycastTarget);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
    v("shadowColor", shadowColor);
    v("shadowOffset", shadowOffset);
  }

  /// The runs to draw: the markup's runs when richText is on, else the whole string in one run.
  std::vector<TextRun> runs() const;
  /// The string as the player reads it (markup removed when richText is on).
  std::string plain_text() const;
};

}  // namespace engine
