/*
 * Puts a full-screen advert on its own canvas and holds it there until its countdown lets the
 * player leave. Show creates the root object, and Build hangs the picture, texts and Close button
 * under it, then takes over the event system's selection and cancel input. From then on on_update
 * advances the elapsed time, from which the label text, CanClose and Watched all follow. Close and
 * ForceClose both end in Finish, which hands back what was borrowed, destroys the root and reports
 * through onClosed whether the advert ran to its end.
 */
#include "game/frontend/house_ad_page.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/common/math_helpers.h"

VEXO_REGISTER_COMPONENT(HouseAdPage)

namespace {

const engine::Color kBackdrop{0.03f, 0.04f, 0.07f, 0.97f};
const engine::Color kFrame{1.0f, 0.55f, 0.1f, 1.0f};
const engine::Color kLight{0.93f, 0.95f, 1.0f, 1.0f};
const engine::Color kDim{0.62f, 0.68f, 0.8f, 1.0f};

// Both anchors sit on one point, so size is the element's real size and position its offset from
// that point.
engine::RectTransform& Place(engine::GameObject& o, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size) {
  auto& r = o.add_component<engine::RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

void Stretch(engine::GameObject& o) {
  auto& r = o.add_component<engine::RectTransform>();
  r.anchorMin = {0.0f, 0.0f};
  r.anchorMax = {1.0f, 1.0f};
  r.sizeDelta = {0.0f, 0.0f};
}

engine::Text& Label(engine::GameObject& o, const std::string& text, int size, engine::Color color, bool bold) {
  auto& t = o.add_component<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  return t;
}

bool SubmitDown(const engine::Input& in) {
  return in.get_key_down(engine::KeyCode::Return) || in.get_key_down(engine::KeyCode::KeypadEnter) ||
         in.get_key_down(engine::KeyCode::Space) || in.get_key_down(engine::pad_button_key(0, 16));
}

bool CancelDown(const engine::Input& in) {
  return in.get_key_down(engine::KeyCode::Escape) || in.get_key_down(engine::pad_button_key(0, 17));
}

}  // namespace

// Rounding up keeps the count from showing 0 while there is still time to wait. With a delay of 3
// and a run of 5, 0.2 s gives ceil(2.8), so "Close in 3"; 3.5 s gives "Close - reward in 2"; from
// 5 s on it is plain "Close". When both times are equal the middle text is skipped.
std::string HouseAdPage::CloseText(const Content& content, float elapsed) {
  auto seconds_left = [&](float until) { return std::to_string(static_cast<int>(std::ceil(until - elapsed))); };
  if (elapsed < content.closeDelay) return "Close in " + seconds_left(content.closeDelay);
  if (elapsed < content.runSeconds) return "Close - reward in " + seconds_left(content.runSeconds);
  return "Close";
}

HouseAdPage& HouseAdPage::Show(engine::World& world, const Content& content) {
  engine::GameObject& root = world.create_object(std::string(kObjectName));
  auto& canvas = root.add_component<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = kSortOrder;
  auto& page = root.add_component<HouseAdPage>();
  page.Build(content);
  return page;
}

void HouseAdPage::Build(const Content& content) {
  // The page keeps its own copy, since the countdown reads it each frame, long after the caller's
  // Content may be gone.
  content_ = content;
  engine::World& w = world();
  engine::GameObject& root = game_object();

  // The backdrop takes every pointer, so nothing below the advert can be touched.
  engine::GameObject& backdrop = w.create_object("img_Backdrop", &root);
  Stretch(backdrop);
  backdrop.add_component<engine::Image>().color = kBackdrop;

  engine::GameObject& sponsor = w.create_object("txt_Advert", &root);
  Place(sponsor, {0.0f, 1.0f}, {150.0f, -30.0f}, {260.0f, 40.0f});
  Label(sponsor, "Advertisement", 20, kDim, false);

  engine::GameObject& frame = w.create_object("img_Frame", &root);
  // 12 units more than the picture in width and height, which leaves a 6-unit border on each side.
  Place(frame, {0.5f, 0.5f}, {0.0f, 80.0f}, {652.0f, 372.0f});
  auto& frame_image = frame.add_component<engine::Image>();
  frame_image.color = kFrame;
  frame_image.raycastTarget = false;
  if (!content.picture.empty()) {
    engine::GameObject& picture = w.create_object("img_Track", &frame);
    Place(picture, {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 360.0f});
    auto& image = picture.add_component<engine::Image>();
    image.sprite = content.picture;
    image.raycastTarget = false;
  }

  engine::GameObject& headline = w.create_object("txt_Headline", &root);
  Place(headline, {0.5f, 0.5f}, {0.0f, -150.0f}, {1200.0f, 64.0f});
  headline_ = &Label(headline, content.headline, 40, kLight, true);

  engine::GameObject& tagline = w.create_object("txt_Tagline", &root);
  Place(tagline, {0.5f, 0.5f}, {0.0f, -200.0f}, {1200.0f, 36.0f});
  Label(tagline, "Vexo Racer \u2014 more tracks in the shop", 22, kDim, false);

  engine::GameObject& button = w.create_object("btn_Close", &root);
  Place(button, {0.5f, 0.5f}, {0.0f, -275.0f}, {360.0f, 64.0f});
  button.add_component<engine::Image>();
  auto& b = button.add_component<engine::Button>();
  // Locked until Refresh sees CanClose() turn true.
  b.interactable = false;
  b.navigation.mode = engine::NavigationMode::None;  // arrows cannot leave the advert
  b.colors.normalColor = {0.14f, 0.17f, 0.26f, 0.95f};
  b.colors.highlightedColor = {0.24f, 0.29f, 0.42f, 1.0f};
  b.colors.pressedColor = {0.85f, 0.42f, 0.05f, 1.0f};
  b.colors.selectedColor = kFrame;
  b.colors.disabledColor = {0.22f, 0.22f, 0.25f, 0.85f};
  engine::UiAction close;
  close.target = &root;
  close.component = std::string(kTypeName);
  // Has to match the name registered in operations(), or the click will not find its method.
  close.operation = "Close";
  b.onClick.push_back(close);
  button_ = &b;
  engine::GameObject& label = w.create_object("txt_Close", &button);
  Stretch(label);
  label_ = &Label(label, CloseText(content_, 0.0f), 28, kLight, true);

  // The old selection and cancel name are saved before they are replaced, because Finish puts them
  // back. Without an event system events_ stays empty and the page closes through on_update alone.
  if (engine::EventSystem* events = engine::EventSystem::current(w)) {
    events_ = events;
    previousSelection_ = events->currentSelectedGameObject();
    borrowedCancel_ = events->cancelButton;
    events->cancelButton.clear();  // an empty name is never pressed: no page below goes back
    events->SetSelectedGameObject(&button);
  }
}

void HouseAdPage::Refresh() {
  if (engine::Text* t = label_.get()) t->text = CloseText(content_, elapsed_);
  if (engine::Button* b = button_.get()) b->interactable = CanClose();
}

void HouseAdPage::on_update() {
  if (closed_) return;
  KeepSelection();
  // Time stops at the longer of the two limits, so with 3 and 5 it ends at 5 and satisfies both
  // CanClose and Watched.
  elapsed_ = MoveTowards(elapsed_, std::max(content_.closeDelay, content_.runSeconds), world().delta_time());
  Refresh();
  // Read here as well as through the event system: a scene without one must not keep the
  // player behind an advert, and the cancel input is borrowed from it.
  const engine::Input& in = world().input();
  // Runs after the time step, so a press in the very frame the count ends already works; an
  // earlier one is dropped by Close. If the button's action fires in the same frame too, closed_
  // stops the second call.
  if (CancelDown(in) || SubmitDown(in)) Close();
}

void HouseAdPage::KeepSelection() {
  if (closed_) return;
  engine::EventSystem* events = events_.get();
  engine::GameObject* mine = button_ ? &button_->game_object() : nullptr;
  if (!events || !mine) return;
  engine::GameObject* selected = events->currentSelectedGameObject();
  if (selected == mine) return;
  // Whatever a page below selected replaces the remembered object, so the latest choice is the one
  // restored on closing.
  previousSelection_ = selected;
  events->SetSelectedGameObject(mine);
}

void HouseAdPage::Close() {
  if (closed_ || !CanClose()) return;
  Finish();
}

// Skips the count but still reports through onClosed, with watched false if the run was cut short.
void HouseAdPage::ForceClose() {
  if (!closed_) Finish();
}

void HouseAdPage::Finish() {
  // Set first, so that anything called from here on that comes back to Close or ForceClose returns
  // at once.
  closed_ = true;
  if (engine::EventSystem* events = events_.get()) {
    events->cancelButton = borrowedCancel_;
    events->SetSelectedGameObject(previousSelection_.get());
  }
  world().destroy(game_object());
  // Moving the callback out and emptying the member means it can run once at most.
  const auto closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed(Watched());
}
