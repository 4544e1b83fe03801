#pragma once
// HouseAdPage: the full-screen page of one house advert (see house_ads.h),
// built in code when the advert shows, on a root object "Canvas_HouseAd" whose
// canvas is drawn over every other interface and takes every pointer.
//
// The page promotes one track of the game: its preview picture, a headline
// ("New: Track_04 — race it now", or for a rewarded advert "Watch to the end
// to unlock Track_04") and a Close button that counts down ("Close in 3") and
// can only be used once the count is over. A rewarded advert then still runs
// to its end ("Reward in 2"); closing it before gives no reward.
//
// While the page shows, nothing below it reacts to input: the working event
// system's selection is on the Close button (whose navigation goes nowhere)
// and its cancel input is borrowed, so Escape or the pad's east button closes
// the advert instead of going back a page. A page below that selects its own
// button meanwhile (a result page opening under the advert) gets that button
// back when the advert closes. Return, Space, the pad's south
// button and a click on the button close it too. Closing gives the selection
// and the cancel input back and removes the page.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

class HouseAdPage : public engine::Component {
  VEXO_COMPONENT(HouseAdPage)
 public:
  /// Name of the page's root object.
  static constexpr std::string_view kObjectName = "Canvas_HouseAd";
  /// The page's canvas order: in front of every authored canvas.
  static constexpr int kSortOrder = 30000;

  /// What one page shows and how long it runs.
  struct Content {
    std::string headline;       ///< the promotion line
    std::string picture;        ///< preview picture under the content folder; empty: none
    float closeDelay = 3.0f;    ///< seconds before Close can be used
    float runSeconds = 3.0f;    ///< seconds the advert runs (a reward needs all of them)
  };

  /// Called once when the page closes: true when the advert ran to its end.
  std::function<void(bool watched)> onClosed;

  template <class R>
  void operations(R& r) {
    r("Close", &HouseAdPage::Close);
  }

  /// Builds the page in `world` and moves the selection onto its Close button.
  static HouseAdPage& Show(engine::World& world, const Content& content);

  /// Takes the selection back when a page below put its own button forward (remembered for
  /// the close). The service calls it at the start of every frame, before any input is read.
  void KeepSelection();
  /// Closes the page when Close can be used (the button's action); nothing before.
  void Close();
  /// Closes the page whatever the count says, as the service does when it is stopped.
  void ForceClose();

  /// Seconds the page has been shown (frame time).
  float Elapsed() const { return elapsed_; }
  bool CanClose() const { return elapsed_ >= content_.closeDelay; }
  bool Watched() const { return elapsed_ >= content_.runSeconds; }
  bool IsClosed() const { return closed_; }
  /// The Close button and its label (built by Show).
  engine::Button* CloseButton() const { return button_.get(); }
  engine::Text* CloseLabel() const { return label_.get(); }
  engine::Text* Headline() const { return headline_.get(); }
  /// The text the Close button shows for the time shown so far.
  static std::string CloseText(const Content& content, float elapsed);

  void on_update() override;

 private:
  void Build(const Content& content);
  void Refresh();
  void Finish();

  Content content_;
  float elapsed_ = 0.0f;
  bool closed_ = false;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::Text> label_;
  engine::Ref<engine::Text> headline_;
  engine::Ref<engine::EventSystem> events_;
  engine::Ref<engine::GameObject> previousSelection_;
  std::string borrowedCancel_;
};
