// Rich-text markup: how a label's string splits into coloured runs for the
// renderer, and the text the player reads.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The tests feed marked-up strings to rich_text_runs, which takes a base run for the style outside
// tags and returns runs that each carry their full style. strip_rich_text is held to the same
// reading of tags but returns only the text, and the Text widget offers both results built from
// its own fields.
const Color kGrey{0.2f, 0.2f, 0.2f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// The defaults match the base style used in the table below, so an expected run spells out only
// what a tag changes.
TextRun run(std::string text, Color color = kGrey, int size = 14, bool bold = false, bool italic = false) {
  return {std::move(text), color, size, bold, italic};
}

struct Case {
  const char* text;
  std::vector<TextRun> runs;
};

// Neighbouring pieces of equal style come back as one run, so the two white lines give a single
// "1\n2\n", and an empty string gives no run at all.
TEST(RichText, SplitsIntoStyledRuns) {
  const Case cases[] = {
      {"Lap 2/3", {run("Lap 2/3")}},
      {"", {}},
      {"a<color=#FF0000>b</color>c", {run("a"), run("b", kRed), run("c")}},
      // The best-times table wraps every line like this.
      {"<color=#FFFFFFFF>1\n</color><color=#FFFFFFFF>2\n</color>", {run("1\n2\n", kWhite)}},
      {"<color=#00ff0080>half</color>", {run("half", {0, 1, 0, 128 / 255.0f})}},
      {"<color=red>x<b>y</b>z</color>", {run("x", kRed), run("y", kRed, 14, true), run("z", kRed)}},
      {"<color=\"#FF0000\">q</color>", {run("q", kRed)}},
      {"<size=30><i>big</i></size>", {run("big", kGrey, 30, false, true)}},
      {"<b>open to the end", {run("open to the end", kGrey, 14, true)}},
      // Not markup: shown as written.
      {"<color=#GG0000>x</color>", {run("<color=#GG0000>x</color>")}},
      {"<color=#FF00>x", {run("<color=#FF00>x")}},
      {"<colour=red>x", {run("<colour=red>x")}},
      {"3 < 4 > 2", {run("3 < 4 > 2")}},
      {"<<b>x</b>", {run("<"), run("x", kGrey, 14, true)}},
      {"</color>x", {run("</color>x")}},
      // A closing tag closes only the innermost open tag.
      {"<b>x</i>y</b>", {run("x</i>y", kGrey, 14, true)}},
      {"<b><i>x</b>y</i>", {run("x</b>y", kGrey, 14, true, true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The base run lends only its style; its text is empty.
    EXPECT_EQ(rich_text_runs(c.text, run("", kGrey)), c.runs);
  }
}

TEST(RichText, StripLeavesWhatThePlayerReads) {
  EXPECT_EQ(strip_rich_text("<color=#FF0000>Lap</color> 2/<b>3</b>"), "Lap 2/3");
  EXPECT_EQ(strip_rich_text("<b>x</i></b>"), "x</i>");
  // A size of 0 is refused, so the opening tag stays as text and its closing tag, with nothing to
  // close, stays too.
  EXPECT_EQ(strip_rich_text("a <size=0>b</size>"), "a <size=0>b</size>");
}

TEST(RichText, TextWidgetKeepsTheStringAndHonoursItsSettings) {
  Text t;
  t.text = "<color=#FF0000>P1</color> wins";
  t.color = kGrey;
  t.fontSize = 20;
  t.fontStyle = FontStyle::Italic;
  // The tag replaces only the colour; size 20 and italic from the widget carry into both runs.
  EXPECT_EQ(t.runs(), (std::vector<TextRun>{run("P1", kRed, 20, false, true), run(" wins", kGrey, 20, false, true)}));
  EXPECT_EQ(t.plain_text(), "P1 wins");

  t.richText = false;
  EXPECT_EQ(t.runs(), (std::vector<TextRun>{run(t.text, kGrey, 20, false, true)}));
  EXPECT_EQ(t.plain_text(), t.text);
}

TEST(RichText, ColourValues) {
  Color c;
  EXPECT_TRUE(parse_rich_text_color("#336699", c));
  // Six digits leave alpha at 1, and each pair is divided by 255: 0x33 is 51, giving 0.2.
  EXPECT_EQ(c, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
  EXPECT_TRUE(parse_rich_text_color("orange", c));
  EXPECT_EQ(c, (Color{1, 165 / 255.0f, 0, 1}));
  // Hex needs the leading # and a valid digit count, here failing with 0, 5 and 7, and names are
  // case-sensitive: "red" works in markup, "Red" does not.
  for (const char* bad : {"", "#", "#12345", "#1234567", "#12345G", "Red", "336699"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_rich_text_color(bad, c));
  }
}

}  // namespace
}  // namespace engine
