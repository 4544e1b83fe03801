// The interface turned into triangles: images with their fills, texts with
// their runs and alignment, widget state tints, panel opacity, the canvas
// scaler, open drop-down lists, and pictures read from the content folder.
#include "engine/render/ui_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/sprite_cache.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_scene.h"
#include "support/test_world.h"

namespace engine {
namespace {

// At this size the test canvas maps one unit to one pixel, so expected rectangles can repeat the
// numbers given to the elements.
constexpr Vector2 kWindow{1280, 720};

// The atlas is loaded on the first call and then shared, as are its baked sizes. The result is
// kept as well, so a failed load is reported in each test that asks for the font, not just the
// first.
const FontAtlas& shared_font() {
  static FontAtlas atlas;
  static const bool ok = atlas.load_default(testing_support::content_dir(), {16, 32, 64});
  EXPECT_TRUE(ok) << "the game's font (DejaVu Sans) should be installed";
  return atlas;
}

// Collects log messages for as long as it lives. The sink holds a pointer to this object, so it
// must stay where it was made.
struct LogCapture {
  LogCapture() {
    // The text is copied into a string, because a string_view need not stay valid after the call.
    log::set_sink([this](log::Level l, std::string_view m) { lines.push_back({l, std::string(m)}); });
  }
  // Takes the sink away before the list dies, so no later message is written into a destroyed
  // object.
  ~LogCapture() { log::set_sink({}); }
  std::vector<std::pair<log::Level, std::string>> lines;
};

/// A window rectangle (origin bottom-left) from one measured from the window's top left.
Rect from_top(float x, float y, float w, float h, float window_h = kWindow.y) { return {x, window_h - y - h, w, h}; }

/// The vertices a command draws, each once, in the order they are first used.
std::vector<UiVertex> vertices_of(const UiBatch& b, const UiDrawCommand& c) {
  std::vector<UiVertex> out;
  // Vertices are told apart by index, not by position, so two corners at the same spot both count.
  // A quad with indices 0, 1, 2, 0, 2, 3 gives its four corners in that order.
  std::set<uint32_t> seen;
  for (uint32_t i = c.first_index; i < c.first_index + c.index_count; ++i)
    if (seen.insert(b.indices[i]).second) out.push_back(b.vertices[b.indices[i]]);
  return out;
}

Rect bounds(const std::vector<UiVertex>& v) {
  // The limits start inside out, so the first vertex sets all four. An empty list keeps them and
  // yields a hugely negative width, which matches no expected rectangle.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UiVertex& p : v) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

/// The area the command's triangles cover (they never overlap in what the batch emits).
float area_of(const UiBatch& b, const UiDrawCommand& c) {
  float a = 0;
  for (uint32_t t = 0; t < c.index_count / 3; ++t) {
    const uint32_t i = c.first_index + 3 * t;
    const UiVertex &p = b.vertices[b.indices[i]], &q = b.vertices[b.indices[i + 1]], &r = b.vertices[b.indices[i + 2]];
    // The cross product of two edges is twice the signed area, positive for counter-clockwise
    // corners with y upwards. For (0,0), (2,0), (0,2) it is 4, an area of 2.
    const float signed2 = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    // Each area check is thereby a winding check too. The small negative margin lets triangles
    // without area pass despite rounding.
    EXPECT_GT(signed2, -1e-3f) << "triangles are counter-clockwise";
    a += std::fabs(signed2) * 0.5f;
  }
  return a;
}

// Finds the first command that draws this picture, or null. The pointer leads into the batch's own
// list, so the batch must outlive it.
const UiDrawCommand* sprite_command(const UiBatch& b, const std::string& sprite) {
  for (const UiDrawCommand& c : b.commands)
    if (c.texture == UiTexture::Sprite && c.sprite == sprite) return &c;
  return nullptr;
}

/// The glyph quads (four corners each, in order) of every font command.
std::vector<std::vector<UiVertex>> glyph_quads(const UiBatch& b) {
  std::vector<std::vector<UiVertex>> out;
  for (const UiDrawCommand& c : b.commands) {
    if (c.texture != UiTexture::Font) continue;
    const std::vector<UiVertex> v = vertices_of(b, c);
    // Several glyphs can share one command, so its vertices are cut into groups of four. This
    // relies on each glyph having its own corners. Writing i + 3 < size, not i < size - 3, keeps
    // an empty list from wrapping round.
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) out.push_back({v.begin() + i, v.begin() + i + 4});
  }
  return out;
}

// Joins the quads of a text so that bounds and ColorsAre can judge it as a whole.
std::vector<UiVertex> flatten(const std::vector<std::vector<UiVertex>>& quads) {
  std::vector<UiVertex> out;
  for (const auto& q : quads) out.insert(out.end(), q.begin(), q.end());
  return out;
}

::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float eps = 0.01f) {
  // The tolerance applies separately to position and size, in window pixels.
  if (std::fabs(got.x - want.x) < eps && std::fabs(got.y - want.y) < eps && std::fabs(got.width - want.width) < eps &&
      std::fabs(got.height - want.height) < eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
                                       << "), want (" << want.x << ", " << want.y << ", " << want.width << ", "
                                       << want.height << ")";
}

::testing::AssertionResult ColorsAre(const std::vector<UiVertex>& v, const Color& want) {
  // Without this an empty list would pass, and a graphic that was never drawn would seem to have
  // the right colour.
  if (v.empty()) return ::testing::AssertionFailure() << "no vertices";
  // Colours are compared as floats. The margin of 0.0001 is far below one 8-bit step of about
  // 0.004, so a factor missing from a product shows up.
  for (const UiVertex& p : v)
    if (std::fabs(p.r - want.r) > 1e-4f || std::fabs(p.g - want.g) > 1e-4f || std::fabs(p.b - want.b) > 1e-4f ||
        std::fabs(p.a - want.a) > 1e-4f)
      return ::testing::AssertionFailure() << "vertex colour (" << p.r << ", " << p.g << ", " << p.b << ", " << p.a
                                           << "), want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                           << ")";
  return ::testing::AssertionSuccess();
}

// Holds one world with one canvas. The helpers add elements below a parent, and build turns the
// present state into a batch without stepping a frame.
class UiBatchTest : public ::testing::Test {
 protected:
  // Screen is shared by the whole process, so it is reset lest one test's window carry over into
  // the next.
  void SetUp() override { Screen::reset(); }

  GameObject& element(GameObject& parent, const std::string& name, float x, float y, float w, float h) {
    return ui_test::make_element(world_, parent, name, x, y, w, h);
  }
  // The position is measured from the parent's top-left corner, with y downwards. The vertices
  // come out with y upwards, which is why expectations go through from_top.
  Image& image(GameObject& parent, const std::string& name, const std::string& sprite, float x, float y, float w, float h) {
    Image& i = element(parent, name, x, y, w, h).add_component<Image>();
    i.sprite = sprite;
    return i;
  }
  Text& text(GameObject& parent, const std::string& name, const std::string& s, float x, float y, float w, float h) {
    Text& t = element(parent, name, x, y, w, h).add_component<Text>();
    t.text = s;
    return t;
  }
  // Without a sprite cache no picture is read, yet the commands still name it. Tests of layout and
  // colour thus need no image files.
  UiBatch build(Vector2 window = kWindow, SpriteCache* sprites = nullptr) {
    return build_ui_batch(world_, window, shared_font(), sprites);
  }

  // The order of these members matters: they are initialised as declared, the canvas needs the
  // world and the root needs the canvas.
  World world_;
  Canvas& canvas_ = ui_test::make_canvas(world_);
  GameObject& root_ = canvas_.game_object();
};

// A label, then a panel at half opacity holding a half-filled bar and the selected button.
TEST_F(UiBatchTest, DrawsTheMenuInOrderWithFillTintAndPanelAlpha) {
  EventSystem& events = world_.create_object("EventSystem").add_component<EventSystem>();
  Text& label = text(root_, "Title", "Go", 100, 100, 200, 50);
  label.fontSize = 32;
  GameObject& panel = element(root_, "Panel", 0, 0, 1280, 720);
  // The opacity reaches the bar and the button inside the panel but not the title, which sits
  // beside it.
  panel.add_component<CanvasGroup>().alpha = 0.5f;
  Image& bar = image(panel, "Bar", "ui/bar.png", 100, 200, 400, 20);
  bar.color = {1, 0, 0, 1};
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.fillOrigin = 0;
  bar.fillAmount = 0.5f;
  Image& face = image(panel, "Play", "ui/button.png", 100, 300, 200, 60);
  // Three factors meet in this button: its own colour, the selected tint and the panel's opacity.
  // The alpha ends as 0.8 * 1 * 0.5 = 0.4.
  face.color = {1, 1, 1, 0.8f};
  Button& play = face.game_object().add_component<Button>();
  play.colors.selectedColor = {0.5f, 1.0f, 0.25f, 1.0f};
  // No frame is stepped afterwards, so the batch must read the selection as it is when built.
  events.SetSelectedGameObject(&play.game_object());

  const UiBatch b = build();
  // The three graphics use different textures, so each needs its own command, and their order must
  // follow the hierarchy for later ones to cover earlier ones.
  ASSERT_EQ(b.commands.size(), 3u);
  EXPECT_EQ(b.commands[0].texture, UiTexture::Font);
  EXPECT_EQ(b.commands[1].sprite, "ui/bar.png");
  EXPECT_EQ(b.commands[2].sprite, "ui/button.png");
  for (const UiDrawCommand& c : b.commands) EXPECT_FALSE(c.scissor.has_value());

  const auto glyphs = glyph_quads(b);
  EXPECT_EQ(glyphs.size(), 2u);
  EXPECT_TRUE(ColorsAre(flatten(glyphs), {1, 1, 1, 1}));

  const std::vector<UiVertex> bar_v = vertices_of(b, b.commands[1]);
  // Half of the 400 pixel bar remains, from 100 to 300. The height is untouched.
  EXPECT_TRUE(RectNear(bounds(bar_v), from_top(100, 200, 200, 20)));
  EXPECT_NEAR(area_of(b, b.commands[1]), 200.0f * 20.0f, 0.01f);
  EXPECT_TRUE(ColorsAre(bar_v, {1, 0, 0, 0.5f}));
  for (const UiVertex& v : bar_v) {  // the left half of the picture
    EXPECT_TRUE(v.u == 0.0f || v.u == 0.5f) << v.u;
    EXPECT_TRUE(v.v == 0.0f || v.v == 1.0f) << v.v;
    // The bar is 20 high, so 10 above its lower edge is the middle. A corner must have v = 0
    // exactly when it lies in the upper half; a flipped picture would fail.
    EXPECT_EQ(v.v == 0.0f, v.y > from_top(100, 200, 200, 20).y + 10) << "the picture's top row is at the top";
  }

  const std::vector<UiVertex> button_v = vertices_of(b, b.commands[2]);
  EXPECT_TRUE(RectNear(bounds(button_v), from_top(100, 300, 200, 60)));
  EXPECT_TRUE(ColorsAre(button_v, {0.5f, 1.0f, 0.25f, 0.8f * 0.5f}));
}

struct FillCase {
  const char* what;
  FillMethod method;
  // What the number means depends on the method. Horizontal uses 1 for the right and vertical 0
  // for the bottom. The full and half circles count 0 bottom, 1 right, 2 top, 3 left, and the
  // quarter circle counts corners from 0 at the bottom left.
  int origin;
  bool clockwise;
  float amount;
  float area;      // fraction of the rectangle
  Rect bounds;     // in fractions of the rectangle, y up
};

TEST_F(UiBatchTest, FillsTheRightPartOfTheImage) {
  // Radial sweeps are measured as if the image were square and then stretched with it. In the last
  // case a third of 90 degrees is 30, which cuts a triangle of width 1 and height tan 30 = 0.577,
  // an area of 0.289. An eighth of a turn from the bottom just reaches the corner, a triangle of
  // 1/8.
  const FillCase cases[] = {
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.75f, 0, 0.25f, 1}},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.3f, 0.3f, {0, 0, 1, 0.3f}},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0, 0.5f, 1, 0.5f}},
      {"radial360 quarter from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, 0.25f, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"radial360 quarter from the top, counter-clockwise", FillMethod::Radial360, 2, false, 0.25f, 0.25f, {0, 0.5f, 0.5f, 0.5f}},
      {"radial360 half from the bottom, clockwise", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
      {"radial360 eighth from the bottom", FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0, 0, 0.5f, 0.5f}},
      {"radial360 three quarters from the right", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {0, 0, 1, 1}},
      {"radial360 full", FillMethod::Radial360, 0, true, 1.0f, 1.0f, {0, 0, 1, 1}},
      {"radial180 half from the bottom", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
      {"radial180 half from the left, counter-clockwise", FillMethod::Radial180, 3, false, 0.5f, 0.5f, {0, 0, 1, 0.5f}},
      {"radial90 half from the bottom-left", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0, 0, 1, 1}},
      {"radial90 quarter-turn third from the top-right", FillMethod::Radial90, 2, false, 1.0f / 3.0f, 0.5f * std::tan(30.0f * kDeg2Rad),
       {0, 1 - std::tan(30.0f * kDeg2Rad), 1, std::tan(30.0f * kDeg2Rad)}},
  };
  // The rectangle is twice as wide as high, so swapped axes, or angles taken in pixels, give a
  // different result.
  const Rect r = from_top(100, 100, 200, 100);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so exactly one image is drawn and one command is expected.
    World world;
    GameObject& root = ui_test::make_canvas(world).game_object();
    Image& img = ui_test::make_element(world, root, "Gauge", 100, 100, 200, 100).add_component<Image>();
    img.sprite = "ui/gauge.png";
    img.type = ImageType::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.fillAmount = c.amount;
    const UiBatch b = build_ui_batch(world, kWindow, shared_font());
    ASSERT_EQ(b.commands.size(), 1u);
    EXPECT_NEAR(area_of(b, b.commands[0]), c.area * r.width * r.height, 0.5f);
    const std::vector<UiVertex> v = vertices_of(b, b.commands[0]);
    // The fractions are scaled to the rectangle. For the first case the left edge is 100 + 0.75 *
    // 200 = 250 and the width 0.25 * 200 = 50.
    EXPECT_TRUE(RectNear(bounds(v), {r.x + c.bounds.x * r.width, r.y + c.bounds.y * r.height, c.bounds.width * r.width,
                                     c.bounds.height * r.height},
                         0.05f));
    for (const UiVertex& p : v) {  // the picture is cut, not squeezed
      // Each corner must show the picture point it would show in the full image: at x = 250 that
      // is u = 0.75. Stretching the whole picture into the filled part would give 0 there.
      EXPECT_NEAR(p.u, (p.x - r.x) / r.width, 1e-4f);
      EXPECT_NEAR(p.v, 1.0f - (p.y - r.y) / r.height, 1e-4f);
    }
  }
}

TEST_F(UiBatchTest, LeavesOutWhatIsHiddenAndMultipliesNestedPanels) {
  // Each element down to "Blank" is hidden in a different way, and the single command expected at
  // the end proves that none of them left anything behind.
  image(root_, "Off", "off.png", 0, 0, 10, 10).game_object().set_active(false);
  GameObject& closed = element(root_, "Closed", 0, 0, 100, 100);
  image(closed, "InClosed", "in_closed.png", 0, 0, 10, 10);
  // The child itself stays active, so this tests that an inactive parent hides what is below it.
  closed.set_active(false);
  image(root_, "Disabled", "disabled.png", 0, 0, 10, 10).set_enabled(false);
  GameObject& faded = element(root_, "Faded", 0, 0, 100, 100);
  // A fully faded group must leave out its children altogether, not emit triangles that cannot be
  // seen.
  faded.add_component<CanvasGroup>().alpha = 0.0f;
  image(faded, "InFaded", "in_faded.png", 0, 0, 10, 10);
  text(root_, "Empty", "", 0, 0, 100, 20);
  Image& blank = image(root_, "Blank", "", 0, 0, 10, 10);
  blank.type = ImageType::Filled;
  // A fill of nothing has no area, so no command may be made for it.
  blank.fillAmount = 0.0f;

  GameObject& outer = element(root_, "Outer", 0, 0, 100, 100);
  outer.add_component<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = element(outer, "Inner", 0, 0, 100, 100);
  // Nested groups multiply: 0.5 * 0.5 = 0.25 for the image inside. Only its alpha changes, not its
  // red, green and blue.
  inner.add_component<CanvasGroup>().alpha = 0.5f;
  Image& deep = image(inner, "Deep", "", 10, 10, 20, 20);
  deep.color = {0.2f, 0.4f, 0.6f, 1.0f};

  const UiBatch b = build();
  ASSERT_EQ(b.commands.size(), 1u);
  EXPECT_EQ(b.commands[0].texture, UiTexture::White);  // no picture: plain colour
  EXPECT_TRUE(RectNear(bounds(vertices_of(b, b.commands[0])), from_top(10, 10, 20, 20)));
  EXPECT_TRUE(ColorsAre(vertices_of(b, b.commands[0]), {0.2f, 0.4f, 0.6f, 0.25f}));
}

// A button whose child "Background" image is its target graphic, in each state.
struct StateCase {
  const char* what;
  // Brings the widget into the state, including the frame that needs. Input has to be queued
  // before that frame, or the event system would not see it.
  std::function<void(World&, ui_test::InputFeeder&, Button&)> make;
  Color tint;
};

TEST_F(UiBatchTest, TintsTheTargetGraphicByTheWidgetState) {
  // The five colours all differ, so a tint taken from the wrong state is caught. The disabled one
  // also has half alpha, which shows that alpha is multiplied like the rest.
  const Color normal{0.9f, 0.9f, 0.9f, 1}, highlighted{1, 1, 0, 1}, pressed{0.5f, 0.5f, 0.5f, 1}, selected{0, 1, 1, 1},
      disabled{0.8f, 0.8f, 0.8f, 0.5f};
  auto frame = [](World& w) { w.step_frame(1.0 / 60.0); };
  const StateCase cases[] = {
      {"normal", [&](World& w, ui_test::InputFeeder&, Button&) { frame(w); }, normal},
      {"highlighted",
       [&](World& w, ui_test::InputFeeder& in, Button&) {
         // The button covers 100 to 300 across and 100 to 150 down, so (150, 120) lies on it.
         in.next_frame([](Input& i) { i.pointer_move(kMousePointer, 150, 120); });
         frame(w);
       },
       highlighted},
      {"pressed",
       [&](World& w, ui_test::InputFeeder& in, Button&) {
         // The pointer goes down and is not released, so the button is still held when the batch
         // is built.
         in.next_frame([](Input& i) { i.pointer_down(kMousePointer, 150, 120); });
         frame(w);
       },
       pressed},
      {"selected",
       [&](World& w, ui_test::InputFeeder&, Button& b) {
         frame(w);
         // Selected after the frame, unlike the pointer cases, because the selection is read
         // directly when the batch is built.
         EventSystem::current(w)->SetSelectedGameObject(&b.game_object());
       },
       selected},
      {"disabled",
       [&](World& w, ui_test::InputFeeder&, Button& b) {
         b.interactable = false;
         frame(w);
       },
       disabled},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Hover, press and selection would carry over from one case to the next, so each gets its own
    // world, feeder and event system.
    World world;
    ui_test::InputFeeder feed(world);
    world.create_object("EventSystem").add_component<EventSystem>();
    ui_test::UiTestProbe& probe = world.create_object("Probe").add_component<ui_test::UiTestProbe>();
    GameObject& root = ui_test::make_canvas(world).game_object();
    Button& button = ui_test::make_button(world, root, "Start", 100, 100, 200, 50, probe);
    Image& background = ui_test::make_element(world, button.game_object(), "Background", 0, 0, 200, 50).add_component<Image>();
    background.sprite = "ui/background.png";
    // Only red is halved, which shows that the tint multiplies the image's colour and does not
    // replace it. In the normal state red becomes 0.5 * 0.9 = 0.45 and green stays 0.9.
    background.color = {0.5f, 1.0f, 1.0f, 1.0f};
    Image& icon = ui_test::make_element(world, button.game_object(), "Icon", 0, 0, 20, 20).add_component<Image>();
    icon.sprite = "ui/icon.png";
    // The tint has to follow this link: the background is a child of the button, and so is the
    // icon, which must keep its own white.
    button.targetGraphic = &background.game_object();
    button.colors = {normal, highlighted, pressed, selected, disabled};
    c.make(world, feed, button);

    const UiBatch b = build_ui_batch(world, kWindow, shared_font());
    const UiDrawCommand* bg = sprite_command(b, "ui/background.png");
    // Stops here when the background is not drawn, as the next line dereferences the pointer.
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(ColorsAre(vertices_of(b, *bg), {0.5f * c.tint.r, c.tint.g, c.tint.b, c.tint.a}));
    EXPECT_TRUE(ColorsAre(vertices_of(b, *sprite_command(b, "ui/icon.png")), {1, 1, 1, 1})) << "not the target";
  }
}

TEST_F(UiBatchTest, PlacesGlyphsInsideTheRectangleByAlignment) {
  const Rect r = from_top(200, 100, 400, 200);
  // The loop relies on the enum's order, three columns to a row from the top. LowerCenter is
  // number 7, so column 7 % 3 = 1 and row 7 / 3 = 2.
  const TextAnchor anchors[] = {TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
                                TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
  Text& label = text(root_, "Label", "Grid 4", 200, 100, 400, 200);
  label.fontSize = 32;
  for (TextAnchor a : anchors) {
    SCOPED_TRACE(std::string(enum_name(a)));
    label.alignment = a;
    const auto quads = glyph_quads(build());
    ASSERT_EQ(quads.size(), 5u);  // the space has no quad
    const Rect g = bounds(flatten(quads));
    // Whatever the alignment, the block of glyphs may not leave the rectangle. The checks below
    // then ask which edge or centre line it keeps to.
    EXPECT_GE(g.x, r.x);
    EXPECT_GE(g.y, r.y);
    EXPECT_LE(g.x + g.width, r.x + r.width);
    EXPECT_LE(g.y + g.height, r.y + r.height);
    const int column = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    if (column == 0) {
      // The glyph's ink need not start exactly at the edge, because letters carry some space at
      // their sides, so a few pixels are allowed.
      EXPECT_LT(g.x - r.x, 5.0f);
    }
    if (column == 1) {
      EXPECT_NEAR(g.x + g.width * 0.5f, r.x + r.width * 0.5f, 3.0f);
    }
    if (column == 2) {
      EXPECT_LT(r.x + r.width - (g.x + g.width), 5.0f);
    }
    if (row == 0) {
      // With y upwards the top edge is r.y + r.height. The margin is wider than at the sides,
      // since a line also keeps room above and below its letters.
      EXPECT_LT(r.y + r.height - (g.y + g.height), 10.0f);
    }
    if (row == 1) {
      EXPECT_NEAR(g.y + g.height * 0.5f, r.y + r.height * 0.5f, 3.0f);
    }
    if (row == 2) {
      EXPECT_LT(g.y - r.y, 10.0f);
    }
    // Left to right in reading order.
    for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_GT(bounds(quads[i]).x, bounds(quads[i - 1]).x);
  }
}

TEST_F(UiBatchTest, GivesEachRichTextRunItsColour) {
  EventSystem& events = world_.create_object("EventSystem").add_component<EventSystem>();
  GameObject& panel = element(root_, "Panel", 0, 0, 1280, 720);
  panel.add_component<CanvasGroup>().alpha = 0.5f;
  // The first tag carries its own alpha, 80 in hexadecimal, so the R ends at 128 / 255 * 0.5,
  // about 0.25. The G has no tag and falls back to the label's green.
  Text& label = text(panel, "Score", "<color=#FF000080>R</color>G<color=blue>B</color>", 100, 100, 300, 50);
  label.color = {0, 1, 0, 1};
  label.fontSize = 32;
  const auto plain = glyph_quads(build());
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_TRUE(ColorsAre(plain[0], {1, 0, 0, 128.0f / 255.0f * 0.5f}));
  EXPECT_TRUE(ColorsAre(plain[1], {0, 1, 0, 0.5f}));
  EXPECT_TRUE(ColorsAre(plain[2], {0, 0, 1, 0.5f}));

  // A text that a widget tints gets the state colour over every run.
  Button& button = label.game_object().add_component<Button>();
  button.colors.selectedColor = {0.5f, 0.5f, 0.5f, 1.0f};
  events.SetSelectedGameObject(&button.game_object());
  const auto tinted = glyph_quads(build());
  ASSERT_EQ(tinted.size(), 3u);
  // The run's blue is multiplied by the state's 0.5. The alpha stays at the panel's 0.5, because
  // the state colour is opaque.
  EXPECT_TRUE(ColorsAre(tinted[2], {0, 0, 0.5f, 0.5f}));

  // Without markup the tags are letters in the text's colour.
  label.richText = false;
  label.text = "<b>x</b>";
  const auto raw = glyph_quads(build());
  // Three characters for the opening tag, one letter and four for the closing tag make eight. The
  // button is still selected, so the green below is halved too.
  EXPECT_EQ(raw.size(), 8u);
  EXPECT_TRUE(ColorsAre(flatten(raw), {0, 0.5f, 0, 0.5f}));
}

TEST_F(UiBatchTest, ScalesEverythingThroughTheCanvasScaler) {
  // Both windows have the shape of the reference, so width and height give the same scale, 1 and
  // 0.5, whatever the match value.
  canvas_.referenceResolution = {1920, 1080};
  canvas_.matchWidthOrHeight = 0.5f;
  image(root_, "Box", "", 200, 100, 400, 200);
  Text& label = text(root_, "Label", "Hello", 200, 100, 400, 200);
  label.fontSize = 40;
  label.alignment = TextAnchor::MiddleCenter;

  const UiBatch full = build({1920, 1080});
  const UiBatch half = build({960, 540});
  ASSERT_FALSE(full.commands.empty());
  ASSERT_FALSE(half.commands.empty());
  // The box was added before the label, so it is the first command in both batches.
  EXPECT_TRUE(RectNear(bounds(vertices_of(full, full.commands[0])), from_top(200, 100, 400, 200, 1080)));
  EXPECT_TRUE(RectNear(bounds(vertices_of(half, half.commands[0])), from_top(100, 50, 200, 100, 540)));

  const auto big = glyph_quads(full), small = glyph_quads(half);
  ASSERT_EQ(big.size(), 5u);
  ASSERT_EQ(small.size(), 5u);
  for (std::size_t i = 0; i < big.size(); ++i) {
    // The margin of a pixel allows for glyphs that do not shrink by exactly half between font
    // sizes.
    EXPECT_NEAR(bounds(small[i]).height, bounds(big[i]).height * 0.5f, 1.0f);
    EXPECT_NEAR(bounds(small[i]).width, bounds(big[i]).width * 0.5f, 1.0f);
  }
  const Rect big_block = bounds(flatten(big)), small_block = bounds(flatten(small));
  // The block as a whole must shrink and move with the canvas. Checking glyphs one by one would
  // miss wrong spacing or a wrong start.
  EXPECT_NEAR(small_block.width, big_block.width * 0.5f, 1.5f);
  EXPECT_NEAR(small_block.x, big_block.x * 0.5f, 1.5f);
  EXPECT_NEAR(small_block.y, big_block.y * 0.5f, 1.5f);

  // An element's own scale (a pop animation) scales its glyphs about its pivot.
  label.transform().set_local_scale({2, 2, 1});
  const auto popped = glyph_quads(build({1920, 1080}));
  ASSERT_EQ(popped.size(), 5u);
  EXPECT_NEAR(bounds(popped[0]).height, bounds(big[0]).height * 2.0f, 1.5f);
}

TEST_F(UiBatchTest, DrawsAnOpenDropdownListOverItsCanvas) {
  world_.create_object("EventSystem").add_component<EventSystem>();
  GameObject& box = element(root_, "Difficulty", 100, 100, 200, 40);
  // This colour comes back as the background of the open list.
  box.add_component<Image>().color = {0.9f, 0.9f, 0.9f, 1};
  Dropdown& dropdown = box.add_component<Dropdown>();
  Text& caption = text(box, "Caption", "", 0, 0, 200, 40);
  caption.color = {0, 0, 0, 1};
  caption.fontSize = 16;
  dropdown.captionText = &caption;
  dropdown.options = {"Easy", "Normal", "Hard"};
  dropdown.set_value_without_notify(1);
  // Added after the drop-down, so it would cover a list drawn in hierarchy order. The list has to
  // come after it to be on top.
  image(root_, "Later", "later.png", 0, 0, 10, 10);
  // The higher canvas order puts this one in front. The open list must lie over its own canvas but
  // still below this one.
  Canvas& front = ui_test::make_canvas(world_, "Front", 1);
  ui_test::make_element(world_, front.game_object(), "Fade", 0, 0, 10, 10).add_component<Image>().sprite = "fade.png";

  // Built before the list is shown, so that the caption can be counted on its own.
  const UiBatch closed = build();
  dropdown.show();
  ASSERT_TRUE(dropdown.is_expanded());
  const UiBatch open = build();

  // Closed: the box and its caption ("Normal"), the later image, the front canvas.
  EXPECT_EQ(glyph_quads(closed).size(), 6u);
  // Open: the list comes after "Later" and before the front canvas.
  std::size_t later = 0, fade = 0;
  for (std::size_t i = 0; i < open.commands.size(); ++i) {
    if (open.commands[i].sprite == "later.png") later = i;
    if (open.commands[i].sprite == "fade.png") fade = i;
  }
  // At least two commands must lie between them, one for the list's plain rectangles and one for
  // its glyphs.
  ASSERT_LT(later + 2, fade);
  UiBatch list;
  // Cuts the list's commands out into a batch of their own. The vertices and indices are copied
  // whole, since the commands still point into the full lists.
  for (std::size_t i = later + 1; i < fade; ++i) list.commands.push_back(open.commands[i]);
  list.vertices = open.vertices;
  list.indices = open.indices;

  std::vector<std::vector<UiVertex>> solid;  // the background and the highlight band
  for (const UiDrawCommand& c : list.commands)
    if (c.texture == UiTexture::White) {
      const auto v = vertices_of(list, c);
      // Rectangles with the same texture can share one command, so the corners are taken four at a
      // time.
      for (std::size_t i = 0; i + 3 < v.size(); i += 4) solid.push_back({v.begin() + i, v.begin() + i + 4});
    }
  ASSERT_EQ(solid.size(), 2u);
  // The box ends at 100 + 40 = 140 from the top, where the list begins. Three options of 40 pixels
  // each make it 120 high.
  EXPECT_TRUE(RectNear(bounds(solid[0]), from_top(100, 140, 200, 120)));
  EXPECT_TRUE(ColorsAre(solid[0], {0.9f, 0.9f, 0.9f, 1}));
  // Option 1 is the second row: 140 + 40 = 180.
  EXPECT_TRUE(RectNear(bounds(solid[1]), from_top(100, 180, 200, 40)));  // "Normal" is highlighted
  EXPECT_TRUE(ColorsAre(solid[1], {0, 0, 0, 0.25f}));

  const auto glyphs = glyph_quads(list);
  EXPECT_EQ(glyphs.size(), 4u + 6u + 4u + 1u);  // the three options and the check mark
  for (int row = 0; row < 3; ++row) {
    const Rect band = from_top(100, 140 + 40.0f * row, 200, 40);
    int in_row = 0, checks = 0;
    for (const auto& q : glyphs) {
      const Rect g = bounds(q);
      if (g.y >= band.y && g.y + g.height <= band.y + band.height) ++in_row;
      // The check mark is the only glyph allowed in the first 32 pixels of a row, so a letter
      // starting there would be counted as a second mark.
      if (g.y >= band.y && g.y + g.height <= band.y + band.height && g.x < band.x + 32) ++checks;
    }
    // The middle row has the six letters of "Normal" and the check mark, seven in all. The other
    // two words have four letters and no mark.
    EXPECT_EQ(in_row, row == 0 ? 4 : row == 1 ? 7 : 4) << "row " << row;
    EXPECT_EQ(checks, row == 1 ? 1 : 0) << "row " << row;
  }
}

TEST_F(UiBatchTest, ReportsAFontTheAtlasLacksOnceAndDrawsTheAtlasFace) {
  FontAtlas font;  // its own, as each atlas reports a font once
  ASSERT_TRUE(font.load_default("", {16}));
  Text& label = text(root_, "Banner", "Go", 0, 0, 200, 50);
  label.font = "fonts/Unshipped-Display.ttf";
  // Capturing starts after the atlas is loaded, so only messages from building batches are
  // counted.
  LogCapture logs;
  EXPECT_EQ(glyph_quads(build_ui_batch(world_, kWindow, font)).size(), 2u);
  // Built again only to show that the same missing font adds no second message.
  build_ui_batch(world_, kWindow, font);
  ASSERT_EQ(logs.lines.size(), 1u);
  // The message has to name the object, the field and the file, so that whoever reads the log can
  // find the text to correct.
  EXPECT_NE(logs.lines[0].second.find("'Banner'"), std::string::npos) << logs.lines[0].second;
  EXPECT_NE(logs.lines[0].second.find("'font'"), std::string::npos) << logs.lines[0].second;
  EXPECT_NE(logs.lines[0].second.find("fonts/Unshipped-Display.ttf"), std::string::npos) << logs.lines[0].second;

  // Naming the atlas's bold file draws the bold face, which is wider.
  label.font = "";
  const float regular = bounds(flatten(glyph_quads(build_ui_batch(world_, kWindow, font)))).width;
  label.font = "fonts/DejaVuSans-Bold.ttf";
  EXPECT_GT(bounds(flatten(glyph_quads(build_ui_batch(world_, kWindow, font)))).width, regular);
  // The bold file is one the atlas knows, so using it adds no message to the one above.
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(UiBatchTest, DrawsNoTextWithAFontThatFailedToLoad) {
  Text& label = text(root_, "Label", "Go", 0, 0, 200, 50);
  label.fontSize = 20;
  // Something that needs no font, to show that the rest of the interface is still drawn.
  image(root_, "Box", "", 0, 0, 10, 10);
  FontAtlas broken;
  LogCapture logs;
  EXPECT_FALSE(broken.load("fonts/NoSuchFont.ttf", ""));
  // The failed load reports itself once. Building with that atlas afterwards must stay silent, as
  // the same count at the end checks.
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].second.find("'fonts/NoSuchFont.ttf'"), std::string::npos) << logs.lines[0].second;
  const UiBatch b = build_ui_batch(world_, kWindow, broken);
  ASSERT_EQ(b.commands.size(), 1u);
  EXPECT_EQ(b.commands[0].texture, UiTexture::White);
  EXPECT_EQ(logs.lines.size(), 1u);
}

// Pictures from a scratch content folder.
class UiBatchSprites : public UiBatchTest {
 protected:
  void SetUp() override {
    // The base set-up still has to run, as overriding it would otherwise skip the screen reset.
    UiBatchTest::SetUp();
    dir_ = testing_support::make_temp_dir("ui-batch");
    // A 4 x 2 picture: top row red, bottom row blue.
    std::string ppm = "P6\n4 2\n255\n";
    // The length is given because the pixel contains zero bytes. Without it the string would end
    // at the first zero, leaving one byte of the red pixel and none of the blue.
    for (int i = 0; i < 4; ++i) ppm += std::string("\xFF\x00\x00", 3);
    for (int i = 0; i < 4; ++i) ppm += std::string("\x00\x00\xFF", 3);
    testing_support::write_file(dir_ + "/ui/wide.ppm", ppm);
    // This file exists but cannot be decoded, a different failure from a file that is not there.
    testing_support::write_file(dir_ + "/ui/broken.png", "not a picture");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(UiBatchSprites, ReadsPicturesTopRowFirstAndReportsBadOnesOnce) {
  SpriteCache sprites(dir_);
  const SpriteImage* wide = sprites.get("ui/wide.ppm");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, 4);
  EXPECT_EQ(wide->height, 2);
  // 4 x 2 pixels with four bytes each. The file stores three channels, so the alpha of 255 is
  // added on reading.
  ASSERT_EQ(wide->rgba.size(), 32u);
  // The first pixel is red and the last one blue, so the rows are kept from the top down.
  EXPECT_EQ(std::vector<uint8_t>(wide->rgba.begin(), wide->rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(wide->rgba.end() - 4, wide->rgba.end()), (std::vector<uint8_t>{0, 0, 255, 255}));
  // The same pointer again means that the picture was kept and not read a second time.
  EXPECT_EQ(sprites.get("ui/wide.ppm"), wide);

  for (const std::string path : {"ui/missing.png", "ui/broken.png"}) {
    SCOPED_TRACE(path);
    // A new capture for each path. The one before has already been destroyed at the end of its
    // pass, so it cannot clear this sink.
    LogCapture logs;
    EXPECT_EQ(sprites.get(path), nullptr);
    // The failure is remembered as well: the second request gives null again without another
    // message.
    EXPECT_EQ(sprites.get(path), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].first, log::Level::Error);
    EXPECT_NE(logs.lines[0].second.find(path), std::string::npos) << logs.lines[0].second;
  }
}

TEST_F(UiBatchSprites, FitsPreservedAspectAndDrawsUnreadablePicturesPlain) {
  SpriteCache sprites(dir_);
  Image& wide = image(root_, "Wide", "ui/wide.ppm", 100, 100, 100, 100);
  wide.preserveAspect = true;
  // The picture is twice as wide as high. In the square before it becomes 100 x 50, moved down by
  // 25. Here the height of 20 is the limit, so it becomes 40 x 20, moved right by (100 - 40) / 2 =
  // 30.
  Image& tall = image(root_, "Tall", "ui/wide.ppm", 300, 100, 100, 20);
  tall.preserveAspect = true;
  image(root_, "Missing", "ui/missing.png", 500, 100, 30, 30).color = {0, 1, 0, 1};
  LogCapture logs;
  const UiBatch b = build(kWindow, &sprites);
  // The first two images show the same picture and share one command with eight corners, four for
  // each. The unreadable one needs a second command with the plain texture.
  ASSERT_EQ(b.commands.size(), 2u);
  EXPECT_EQ(b.commands[0].sprite, "ui/wide.ppm");
  const std::vector<UiVertex> v = vertices_of(b, b.commands[0]);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_TRUE(RectNear(bounds({v.begin(), v.begin() + 4}), from_top(100, 125, 100, 50)));
  EXPECT_TRUE(RectNear(bounds({v.begin() + 4, v.end()}), from_top(330, 100, 40, 20)));
  EXPECT_EQ(b.commands[1].texture, UiTexture::White);
  // The unreadable picture has no shape of its own to keep, so the image fills its whole rectangle
  // in its own colour.
  EXPECT_TRUE(RectNear(bounds(vertices_of(b, b.commands[1])), from_top(500, 100, 30, 30)));
  EXPECT_TRUE(ColorsAre(vertices_of(b, b.commands[1]), {0, 1, 0, 1}));
  EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
