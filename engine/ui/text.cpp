/*
 * Splits marked-up text into runs of one style each. rich_text_runs scans the string once from
 * left to right and keeps a stack of open tags, while the helpers before it recognise tags and
 * their values. Text::runs supplies the base style from the label's fields. strip_rich_text goes
 * through the same scan with a default style, so drawn and plain text agree on what counts as
 * markup.
 */
#include "engine/ui/text.h"

#include <array>
#include <utility>

namespace engine {

VEXO_REGISTER_COMPONENT(Text)

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr float c8(int v) { return static_cast<float>(v) / 255.0f; }

// Names are matched exactly, including case, so "Red" is not found.
const std::array<NamedColor, 22> kNamedColors = {{
    {"aqua", {0, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", {c8(165), c8(42), c8(42), 1}},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", {0, 0, c8(160), 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"green", {0, c8(128), 0, 1}},
    {"grey", {c8(128), c8(128), c8(128), 1}},
    {"lightblue", {c8(173), c8(216), c8(230), 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", {c8(128), 0, 0, 1}},
    {"navy", {0, 0, c8(128), 1}},
    {"olive", {c8(128), c8(128), 0, 1}},
    {"orange", {1, c8(165), 0, 1}},
    {"purple", {c8(128), 0, c8(128), 1}},
    {"red", {1, 0, 0, 1}},
    {"silver", {c8(192), c8(192), c8(192), 1}},
    {"teal", {0, c8(128), c8(128), 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
}};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class TagKind { Color, Bold, Italic, Size };

// An opening colour or size tag also fills the matching value; the other kinds leave color and
// size at their defaults.
struct Tag {
  TagKind kind;
  bool closing = false;
  Color color;
  int size = 0;
};

// Removes one pair of matching quotes. A single or mismatched quote stays in the value, which then
// fails to parse.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

bool parse_size(std::string_view v, int& out) {
  v = unquote(v);
  // At most four characters keeps n at 9999 or below, so the sum cannot overflow. Leading zeros
  // are accepted: "0012" gives 12.
  if (v.empty() || v.size() > 4) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n <= 0) return false;
  out = n;
  return true;
}

// The tag written between '<' and '>', or false when it is not markup.
bool parse_tag(std::string_view body, Tag& tag) {
  // These tags must match the whole body, so "B" or "b " is not markup.
  if (body == "b" || body == "/b" || body == "i" || body == "/i" || body == "/color" || body == "/size") {
    tag.closing = body.front() == '/';
    std::string_view name = tag.closing ? body.substr(1) : body;
    tag.kind = name == "b" ? TagKind::Bold : name == "i" ? TagKind::Italic : name == "color" ? TagKind::Color : TagKind::Size;
    return true;
  }
  if (body.starts_with("color=")) {
    tag.kind = TagKind::Color;
    return parse_rich_text_color(body.substr(6), tag.color);
  }
  if (body.starts_with("size=")) {
    tag.kind = TagKind::Size;
    return parse_size(body.substr(5), tag.size);
  }
  return false;
}

// Compares everything except the text, which lets flush join neighbouring runs.
bool same_style(const TextRun& a, const TextRun& b) {
  return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

}  // namespace

bool parse_rich_text_color(std::string_view value, Color& out) {
  value = unquote(value);
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    // Six digits leave alpha at 1 and eight set it. The even length also keeps hex[i + 1] in range
    // in the loop.
    if (hex.size() != 6 && hex.size() != 8) return false;
    float comps[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // For example, "80" gives 8 * 16 + 0 = 128, or about 0.502.
      comps[i / 2] = c8(hi * 16 + lo);
    }
    out = {comps[0], comps[1], comps[2], comps[3]};
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (n.name == value) {
      out = n.color;
      return true;
    }
  return false;
}

std::vector<TextRun> rich_text_runs(std::string_view text, const TextRun& base) {
  // Each entry holds the complete style inside its tag, not just the change, so popping one
  // restores the style around it.
  struct Open {
    TagKind kind;
    TextRun style;
  };
  std::vector<Open> open;
  std::vector<TextRun> runs;
  TextRun current = base;
  current.text.clear();

  auto style = [&]() -> const TextRun& { return open.empty() ? base : open.back().style; };
  auto flush = [&] {
    if (current.text.empty()) return;
    // In "a<b></b>c" the bold span is empty and adds no run, so "c" meets "a" in the same style
    // and they become one run, "ac".
    if (!runs.empty() && same_style(runs.back(), current))
      runs.back().text += current.text;
    else
      runs.push_back(current);
    current.text.clear();
  };
  auto restyle = [&] {
    // The pending text must be flushed before current changes, or it would take on the new style.
    flush();
    current = style();
    current.text.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      const size_t next_open = text.find('<', i + 1);
      Tag tag{};
      // Another '<' before the '>' makes this one ordinary text: in "a<b<i>x" the first '<' and
      // the 'b' are kept as written, and <i> is then read as a tag.
      if (close != std::string_view::npos && (next_open == std::string_view::npos || next_open > close) &&
          parse_tag(text.substr(i + 1, close - i - 1), tag)) {
        if (!tag.closing) {
          // A copy is needed because style() may refer to the top of the stack, which push_back
          // can move.
          TextRun s = style();
          s.text.clear();
          switch (tag.kind) {
            case TagKind::Color: s.color = tag.color; break;
            case TagKind::Bold: s.bold = true; break;
            case TagKind::Italic: s.italic = true; break;
            case TagKind::Size: s.size = tag.size; break;
          }
          open.push_back({tag.kind, std::move(s)});
          restyle();
          i = close + 1;
          continue;
        }
        // In "<b><i>x</b>" the innermost tag is italic, so "</b>" falls through and is added
        // character by character.
        if (!open.empty() && open.back().kind == tag.kind) {
          open.pop_back();
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    current.text += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::string strip_rich_text(std::string_view text) {
  std::string out;
  for (const TextRun& r : rich_text_runs(text, TextRun{})) out += r.text;
  return out;
}

std::vector<TextRun> Text::runs() const {
  TextRun base;
  base.color = color;
  base.size = fontSize;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  if (richText) return rich_text_runs(text, base);
  // Gives no runs for an empty string, as the markup path does.
  if (text.empty()) return {};
  base.text = text;
  return {base};
}

std::string Text::plain_text() const { return richText ? strip_rich_text(text) : text; }

}  // namespace engine
