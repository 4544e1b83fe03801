// The font atlas: loading (and refusing) font files, the baked glyphs, text
// measurement, line layout with alignment and wrapping, and the stand-in for
// characters the font lacks.
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/test_world.h"

namespace engine {
namespace {

// The pixel sizes baked into the atlas. Tests also ask for sizes between these, such as 20 and 24,
// which have to be scaled from a baked one.
const std::vector<int> kSizes = {16, 32, 64};

const FontAtlas& shared_font() {
  // Both statics are set on the first call, so the atlas is baked once for the whole run and then
  // shared read-only. The check below runs on every call, so each test that uses the font reports
  // a failed load.
  static FontAtlas atlas;
  static const bool ok = atlas.load_default(testing_support::content_dir(), kSizes);
  EXPECT_TRUE(ok) << "the game's font (DejaVu Sans) should be installed";
  return atlas;
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// object must stay where it was built, and its destructor removes the sink before `lines` goes
// away. Each message is copied into a string because the view need not outlive the call.
struct LogCapture {
  LogCapture() {
    log::set_sink([this](log::Level l, std::string_view m) { lines.push_back({l, std::string(m)}); });
  }
  ~LogCapture() { log::set_sink({}); }
  std::vector<std::pair<log::Level, std::string>> lines;
};

// Smallest left edge of the quads, without any slant. A layout with no glyphs gives the starting
// value 1e9, and right_of() gives -1e9 in the same case.
float left_of(const TextLayout& t) {
  float v = 1e9f;
  for (const GlyphQuad& q : t.glyphs) v = std::min(v, q.x0);
  return v;
}
float right_of(const TextLayout& t) {
  float v = -1e9f;
  for (const GlyphQuad& q : t.glyphs) v = std::max(v, q.x1);
  return v;
}

TextRun run(std::string text, int size, bool bold = false) {
  TextRun r;
  r.text = std::move(text);
  r.size = size;
  r.bold = bold;
  return r;
}

TEST(FontAtlas, BakesTheGameCharactersIntoOneBitmap) {
  const FontAtlas& font = shared_font();
  ASSERT_TRUE(font.loaded());
  EXPECT_EQ(font.regular_file_name(), "DejaVuSans.ttf");
  EXPECT_EQ(font.bold_file_name(), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(font.pixels().size(), static_cast<std::size_t>(font.width()) * static_cast<std::size_t>(font.height()));
  // The elements of a braced list in a range-for must share one type, hence the casts on the
  // character literals beside the unsigned code points.
  for (uint32_t cp : {uint32_t{'A'}, uint32_t{'~'}, 0xE9u /* é */, 0xD7u /* × */, 0x2026u /* … */, 0x2713u /* ✓ */})
    EXPECT_TRUE(font.has_glyph(cp)) << cp;
  EXPECT_FALSE(font.has_glyph(0x4E2D));  // not baked

  // The glyph's texture rectangle holds its coverage, and the bitmap outside glyphs is empty.
  TextLayoutSettings s;
  // The run's size of 1 is multiplied by the scale, so the glyph is wanted at 32 pixels, one of
  // the baked sizes.
  s.scale = {32, 32};
  const TextLayout a = font.layout({run("A", 1)}, s);
  ASSERT_EQ(a.glyphs.size(), 1u);
  const GlyphQuad& q = a.glyphs[0];
  int inked = 0;
  // u and v are fractions of the bitmap, so multiplying by its width and height gives the texel
  // range. The bitmap holds one byte per texel, row by row, and a texel counts as inked when it is
  // more than half covered.
  for (int y = static_cast<int>(q.v0 * font.height()); y < static_cast<int>(q.v1 * font.height()); ++y)
    for (int x = static_cast<int>(q.u0 * font.width()); x < static_cast<int>(q.u1 * font.width()); ++x)
      inked += font.pixels()[static_cast<std::size_t>(y) * font.width() + x] > 128;
  EXPECT_GT(inked, 50);
  EXPECT_EQ(font.pixels().back(), 0);
}

TEST(FontAtlas, MeasuresTextInProportionToItsSize) {
  const FontAtlas& font = shared_font();
  const Vector2 small = font.measure("Lap 3/5", 16), big = font.measure("Lap 3/5", 32), between = font.measure("Lap 3/5", 24);
  // Sizes 16 and 32 are baked separately, so their widths need not be exact multiples; 1.5 pixels
  // over the whole string is accepted.
  EXPECT_NEAR(big.x, 2.0f * small.x, 1.5f);
  EXPECT_NEAR(between.x, 1.5f * small.x, 1.5f);  // drawn from the 32 pixel glyphs, scaled
  EXPECT_NEAR(small.y, font.line_height(16), 1e-3f);
  EXPECT_NEAR(font.line_height(20), 20.0f * 1.164f, 0.1f);  // DejaVu's ascent + descent per em
  EXPECT_GT(font.measure("WWWW", 20).x, 2.0f * font.measure("iiii", 20).x);
  EXPECT_GT(font.measure("Race", 20, true).x, font.measure("Race", 20).x);

  const Vector2 two_lines = font.measure("Lap\n3/5", 16);
  EXPECT_NEAR(two_lines.y, 2.0f * font.line_height(16), 1e-3f);
  // The width of a block is that of its widest line, so splitting the string must make it narrower
  // than the single line measured above.
  EXPECT_LT(two_lines.x, small.x);
  EXPECT_EQ(font.measure("", 16).x, 0.0f);
}

// A two-line block in a 400 x 200 box, for every alignment.
struct AlignCase {
  TextAnchor anchor;
  int column;  // 0 left, 1 centre, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};

TEST(FontAtlas, AlignsEachLineAndTheBlockInTheBox) {
  const FontAtlas& font = shared_font();
  // The box covers x 100 to 500 and y 50 to 250, with y growing upwards. The origin is not zero,
  // so a layout that forgot to add it would fail.
  const Rect box{100, 50, 400, 200};
  const AlignCase cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},   {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1},  {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},   {TextAnchor::LowerRight, 2, 2},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(std::string(enum_name(c.anchor)));
    TextLayoutSettings s;
    s.box = box;
    s.alignment = c.anchor;
    const TextLayout t = font.layout({run("Finish\nLine", 32)}, s);
    ASSERT_EQ(t.line_count, 2);
    // Split the glyphs into the two lines by height.
    std::vector<GlyphQuad> first, second;
    // Halfway between the lowest and highest glyph edge of the block, used below to tell the lines
    // apart.
    const float mid_y = [&] {
      float lo = 1e9f, hi = -1e9f;
      for (const GlyphQuad& q : t.glyphs) lo = std::min(lo, q.y0), hi = std::max(hi, q.y1);
      return (lo + hi) * 0.5f;
    }();
    // A glyph is sorted by its bottom edge, and the first line has the higher ones. At size 32 the
    // baselines are about 37 pixels apart (32 × 1.164), and lowering the limit by 10 puts it
    // between them, clear of both.
    for (const GlyphQuad& q : t.glyphs) (q.y0 > mid_y - 10 ? first : second).push_back(q);
    // "Finish" has 6 letters and "Line" has 4, so a glyph sorted into the wrong line shows here
    // before the edges are compared.
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 4u);
    for (const auto* line : {&first, &second}) {
      TextLayout one;
      one.glyphs = *line;
      const float l = left_of(one), r = right_of(one);
      EXPECT_GE(l, box.x);
      EXPECT_LE(r, box.x + box.width);
      // Each line is aligned by itself, so the shorter "Line" must also meet the chosen edge or
      // centre. The few pixels of tolerance allow for space between a letter's quad and the edge
      // of its line.
      if (c.column == 0) {
        EXPECT_LT(l - box.x, 5.0f);
      }
      if (c.column == 1) {
        EXPECT_NEAR((l + r) * 0.5f, box.x + box.width * 0.5f, 3.0f);
      }
      if (c.column == 2) {
        EXPECT_LT(box.x + box.width - r, 5.0f);
      }
    }
    float top = -1e9f, bottom = 1e9f;
    for (const GlyphQuad& q : t.glyphs) top = std::max(top, q.y1), bottom = std::min(bottom, q.y0);
    EXPECT_LE(top, box.y + box.height);
    EXPECT_GE(bottom, box.y);
    // The expected top of the block, ascent included. With two lines of about 37.25 the block is
    // 74.5 high, which gives 250 for the upper row, 50 + (200 + 74.5) / 2 = 187.25 for the middle
    // and 50 + 74.5 = 124.5 for the lower.
    const float block_top = c.row == 0 ? box.y + box.height : c.row == 1 ? box.y + (box.height + t.size.y) * 0.5f : box.y + t.size.y;
    EXPECT_NEAR(top, block_top - 6.5f, 3.0f);  // the capitals' top sits below the line's ascent
  }
}

TEST(FontAtlas, WrapsAtSpacesToTheBoxWidth) {
  const FontAtlas& font = shared_font();
  TextLayoutSettings s;
  s.box = {0, 0, 150, 400};
  s.alignment = TextAnchor::UpperLeft;
  const std::vector<TextRun> text = {run("Press any button to continue", 20)};
  const TextLayout unwrapped = font.layout(text, s);
  EXPECT_EQ(unwrapped.line_count, 1);
  // The text has to overflow the box without wrapping, or the wrapped checks below would prove
  // nothing.
  EXPECT_GT(right_of(unwrapped), 150.0f);

  s.wrap = true;
  const TextLayout wrapped = font.layout(text, s);
  EXPECT_GE(wrapped.line_count, 2);
  EXPECT_LE(right_of(wrapped), 150.0f);
  EXPECT_EQ(wrapped.glyphs.size(), unwrapped.glyphs.size());  // only the spaces at the breaks go
  EXPECT_NEAR(wrapped.size.y, wrapped.line_count * font.line_height(20), 1e-3f);

  // A word longer than the box breaks between letters.
  s.box.width = 40;
  // The settings still have wrapping on from above; only the box is narrower. There is no space to
  // break at, so the word itself must be split to stay within 40 pixels.
  const TextLayout narrow = font.layout({run("Leaderboard", 20)}, s);
  EXPECT_GE(narrow.line_count, 3);
  EXPECT_LE(right_of(narrow), 40.0f);
}

TEST(FontAtlas, SlantsItalicRunsAndKeepsRunIndices) {
  const FontAtlas& font = shared_font();
  TextRun upright = run("A", 32), slanted = run("A", 32);
  slanted.italic = true;
  const TextLayout t = font.layout({upright, slanted}, TextLayoutSettings{});
  ASSERT_EQ(t.glyphs.size(), 2u);
  EXPECT_EQ(t.glyphs[0].run, 0u);
  EXPECT_EQ(t.glyphs[1].run, 1u);
  EXPECT_EQ(t.glyphs[0].slant_top, 0.0f);
  // The slant moves the top and bottom edges of a quad separately: the top leans right by more
  // than 3 pixels at size 32, and the bottom stays put or moves left.
  EXPECT_GT(t.glyphs[1].slant_top, 3.0f);
  EXPECT_LE(t.glyphs[1].slant_bottom, 0.0f);
}

TEST(FontAtlas, DrawsAMissingCharacterAsAQuestionMarkReportedOnce) {
  FontAtlas font;  // its own, as each atlas reports a character once
  ASSERT_TRUE(font.load_default("", {20}));
  // Capturing starts after the font is loaded, so messages from loading cannot upset the count of
  // one below.
  LogCapture logs;
  const std::vector<TextRun> text = {run("\xE4\xB8\xAD-\xE4\xB8\xAD", 20)};  // U+4E2D twice
  const TextLayout t = font.layout(text, TextLayoutSettings{});
  // Laid out a second time, the text has shown the character four times in all, and still only one
  // line may be logged.
  font.layout(text, TextLayoutSettings{});
  const TextLayout question = font.layout({run("?-?", 20)}, TextLayoutSettings{});
  ASSERT_EQ(t.glyphs.size(), question.glyphs.size());
  for (std::size_t i = 0; i < t.glyphs.size(); ++i) EXPECT_EQ(t.glyphs[i].u0, question.glyphs[i].u0);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].second.find("U+4E2D"), std::string::npos) << logs.lines[0].second;
}

class FontAtlasFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("font-atlas"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FontAtlasFiles, RefusesAMissingOrBrokenFontInOneLineNamingTheFile) {
  const std::string real = FontAtlas::find_font_file("", kDefaultFontFile);
  ASSERT_FALSE(real.empty());
  std::ifstream in(real, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  testing_support::write_file(dir_ + "/notes.ttf", "this is not a font");
  // The first 4000 bytes of a real font begin like a valid file but end before its data does,
  // unlike the plain text in notes.ttf, which is wrong from the first byte.
  testing_support::write_file(dir_ + "/cut.ttf", bytes.substr(0, 4000));

  struct Case {
    // An empty `bold` names no bold file. In the second case the regular font is good and only the
    // bold one is missing: the whole load must still fail, and the message must name the bold
    // file.
    std::string regular, bold;
    std::string named;  // the file the line names
    std::string says;
  };
  const Case cases[] = {
      {dir_ + "/fonts/Missing.ttf", "", dir_ + "/fonts/Missing.ttf", "not found"},
      {real, dir_ + "/fonts/MissingBold.ttf", dir_ + "/fonts/MissingBold.ttf", "not found"},
      {dir_ + "/notes.ttf", "", dir_ + "/notes.ttf", "not a TrueType font"},
      {dir_ + "/cut.ttf", "", dir_ + "/cut.ttf", "not a TrueType font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regular + " / " + c.bold);
    FontAtlas font;
    LogCapture logs;
    EXPECT_FALSE(font.load(c.regular, c.bold, kSizes));
    EXPECT_FALSE(font.loaded());
    // A failed load leaves nothing half done: no pixels remain, even when the regular font could
    // be read.
    EXPECT_TRUE(font.pixels().empty());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].first, log::Level::Error);
    EXPECT_NE(logs.lines[0].second.find("'" + c.named + "'"), std::string::npos) << logs.lines[0].second;
    EXPECT_NE(logs.lines[0].second.find(c.says), std::string::npos) << logs.lines[0].second;
    // Laying out text with an atlas that did not load gives no glyphs instead of failing.
    EXPECT_TRUE(font.layout({run("Go", 20)}, TextLayoutSettings{}).glyphs.empty());
  }
}

TEST_F(FontAtlasFiles, PrefersTheContentFolderCopyOfAFont) {
  EXPECT_EQ(FontAtlas::find_font_file(dir_, "Nowhere.ttf"), "");
  // The temporary folder has no fonts directory yet, so this path must come from the machine's
  // installed fonts.
  const std::string system = FontAtlas::find_font_file(dir_, kDefaultFontFile);
  ASSERT_FALSE(system.empty());
  std::filesystem::create_directories(dir_ + "/fonts");
  std::filesystem::copy_file(system, dir_ + "/fonts/DejaVuSans.ttf");
  // The same call that found the installed font above must now return the copy. The expected path
  // is joined by std::filesystem, so its separators follow the platform.
  EXPECT_EQ(FontAtlas::find_font_file(dir_, kDefaultFontFile), (std::filesystem::path(dir_) / "fonts" / "DejaVuSans.ttf").string());
}

}  // namespace
}  // namespace engine
