#pragma once
// HouseAds: an advertising service of the game's own, for builds without an ad
// network (and for playing the advertising paths on a desktop). Its adverts
// promote the game itself: another track of the game, with its preview
// picture pictures/tracks/<Scene>.png, on a full-screen page (HouseAdPage).
//
// It behaves like a real service, deterministically: nothing loads before
// init(); an interstitial or rewarded advert requested in one frame is ready
// at the start of the next (interstitial_ready / rewarded_ready fire then);
// showing one fires opened and show succeeded, closing it fires closed; a
// rewarded advert fires rewarded_reward (before closed) only when it ran to
// its end. A show with nothing ready fires show failed. Times are frame time.
//
// The banner is a small strip at the bottom centre of the screen, "Vexo Racer
// - more tracks in the shop", shown after display_banner() once loaded and
// removed by hide_banner(); it stays across scene changes, as a service's
// banner does, and sits between the corners where the touch controls are.
//
//   HouseAds house(world);          // a System of `world` while it lives
//   engine::Ads::install(&house);   // and the process's service
//
// The promoted track rotates over the build list's scenes that have a picture,
// leaving out the scene being played.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/object.h"
#include "engine/core/system.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class HouseAdPage;

class HouseAds final : public engine::Ads, public engine::System {
 public:
  /// Seconds before an advert's Close button can be used.
  float closeDelay = 3.0f;
  /// Seconds a rewarded advert runs: closing it before gives no reward.
  float rewardedSeconds = 5.0f;

  /// Adds itself to `world`'s systems; `world` must outlive it.
  explicit HouseAds(engine::World& world);
  /// Leaves the world's systems and, when installed, gives the process back the logging service.
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  // engine::Ads
  void init(const std::string& app_key) override;
  void enable_client_side_callbacks(bool enabled) override;
  std::string advertiser_id() override;
  void validate_integration() override;
  void on_application_pause(bool paused) override;
  void load_banner(engine::BannerSize size, engine::BannerPosition position) override;
  void display_banner() override;
  void hide_banner() override;
  void load_interstitial() override;
  bool is_interstitial_ready() override;
  void show_interstitial() override;
  void load_rewarded() override;
  bool is_rewarded_ready() override;
  void show_rewarded(const std::string& placement) override;

  // engine::System
  void begin_frame(engine::World& world) override;

  bool initialised() const { return initialised_; }
  /// The page on screen, or nullptr.
  HouseAdPage* page() const;
  /// The banner strip while it is shown, or nullptr.
  engine::GameObject* banner() const;
  /// The scene the next interstitial promotes ("" when no track has a picture).
  std::string NextPromotedTrack() const;
  /// The preview picture of a track scene, relative to the content folder.
  static std::string PictureOf(const std::string& scene);

 private:
  enum class Slot { Empty, Loading, Ready };
  struct Offer {
    Slot state = Slot::Empty;
    uint64_t requestFrame = 0;
  };
  /// Starts loading `offer`; false (load failed fired by the caller) before init.
  bool Request(Offer& offer);
  void ShowBanner();
  void OnPageClosed(bool rewarded, const std::string& placement, bool watched);

  engine::World& world_;
  bool initialised_ = false;
  Offer interstitial_;
  Offer rewarded_;
  Offer banner_load_;
  bool bannerWanted_ = false;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<HouseAdPage> page_;
  bool showing_ = false;
  bool pageRewarded_ = false;
  std::string pagePlacement_;
  int promotions_ = 0;
};
