/*
 * Plays the part of an advertising service inside the game, with an offer slot each for banner,
 * interstitial and rewarded advert. A load call moves a slot from Empty to Loading, begin_frame
 * turns it Ready in a later frame, and showing a full-screen advert empties it again, so each show
 * needs a new load. The two full-screen kinds share one page and the showing_ flag, so they cannot
 * overlap. When the page closes, its callback reaches OnPageClosed, which clears that state and
 * fires the closing events.
 */
#include "game/frontend/house_ads.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/house_ad_page.h"

using engine::AdEvents;

namespace {

constexpr const char* kNotStarted = "the advertising service was not started (no valid app key)";
constexpr const char* kBannerObject = "Canvas_HouseBanner";

void line(const std::string& what) { engine::log::debug("House ads: " + what); }

}  // namespace

HouseAds::HouseAds(engine::World& world) : world_(world) { world_.add_system(*this); }

HouseAds::~HouseAds() {
  world_.remove_system(*this);
  // Uninstalls the service only if it is still the current one, so a service installed later is
  // left alone.
  if (&engine::Ads::current() == this) engine::Ads::install(nullptr);
  // The page can outlive this object and its callback captures this, so the callback is cut; the
  // page then closes without reporting.
  if (HouseAdPage* p = page_.get()) p->onClosed = nullptr;
}

HouseAdPage* HouseAds::page() const { return page_.get(); }

std::string HouseAds::PictureOf(const std::string& scene) { return "pictures/tracks/" + scene + ".png"; }

void HouseAds::init(const std::string& app_key) {
  initialised_ = true;
  line("started with app key " + app_key);
}

void HouseAds::enable_client_side_callbacks(bool enabled) {
  line(enabled ? "client-side callbacks on" : "client-side callbacks off");
}

std::string HouseAds::advertiser_id() { return "house-00000000"; }

void HouseAds::validate_integration() { line("integration valid"); }

void HouseAds::on_application_pause(bool paused) { line(paused ? "application paused" : "application resumed"); }

bool HouseAds::Request(Offer& offer) {
  if (!initialised_) return false;
  // Only an empty slot starts a load. Asking again while Loading or Ready also returns true but
  // keeps the first request's frame, so repeated calls do not push readiness back.
  if (offer.state == Slot::Empty) offer = {Slot::Loading, world_.frame_count()};
  return true;
}

// ---------------------------------------------------------------- banner

void HouseAds::load_banner(engine::BannerSize, engine::BannerPosition) {
  // Every size is drawn as the one strip at the bottom: the game only asks for the standard one.
  if (!Request(banner_load_)) AdEvents::fire(events().banner_load_failed, kNotStarted);
}

void HouseAds::display_banner() {
  // Remembered even when nothing is loaded yet: begin_frame then shows the strip as soon as the
  // load completes.
  bannerWanted_ = true;
  if (banner_load_.state == Slot::Ready) ShowBanner();
}

// The load slot is left as it is, so after a finished load display_banner can rebuild the strip at
// once.
void HouseAds::hide_banner() {
  bannerWanted_ = false;
  if (engine::GameObject* b = banner_.get()) world_.destroy(*b);
  banner_ = nullptr;
}

engine::GameObject* HouseAds::banner() const { return banner_.get(); }

void HouseAds::ShowBanner() {
  if (banner_) return;
  engine::GameObject& root = world_.create_object(kBannerObject);
  auto& canvas = root.add_component<engine::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  // One below the advert page, 29999 against 30000, so a full-screen advert covers the strip.
  canvas.sortOrder = HouseAdPage::kSortOrder - 1;
  world_.keep_across_scenes(root);

  engine::GameObject& strip = world_.create_object("img_Banner", &root);
  auto& r = strip.add_component<engine::RectTransform>();
  r.anchorMin = r.anchorMax = {0.5f, 0.0f};
  // With the pivot on its bottom edge the strip spans 4 to 40 units above the bottom of the
  // screen.
  r.pivot = {0.5f, 0.0f};
  r.anchoredPosition = {0.0f, 4.0f};
  r.sizeDelta = {520.0f, 36.0f};
  auto& image = strip.add_component<engine::Image>();
  image.color = {0.05f, 0.07f, 0.12f, 0.85f};
  image.raycastTarget = false;  // the race's controls stay touchable around and under it

  engine::GameObject& text = world_.create_object("txt_Banner", &strip);
  auto& t = text.add_component<engine::Text>();
  t.text = "Vexo Racer \u2014 more tracks in the shop";
  t.fontSize = 20;
  t.color = {1.0f, 0.55f, 0.1f, 1.0f};
  t.alignment = engine::TextAnchor::MiddleCenter;
  banner_ = &root;
}

// ---------------------------------------------------------------- interstitial

void HouseAds::load_interstitial() {
  if (!Request(interstitial_)) AdEvents::fire(events().interstitial_load_failed, kNotStarted);
}

// A loaded offer counts as not ready while either kind of advert is on screen.
bool HouseAds::is_interstitial_ready() { return interstitial_.state == Slot::Ready && !showing_; }

std::string HouseAds::NextPromotedTrack() const {
  std::vector<std::string> tracks;
  const engine::SceneManager& scenes = world_.scenes();
  std::error_code ec;
  for (int i = 0; i < scenes.scene_count(); ++i) {
    const std::string name = scenes.scene_name(i);
    if (name == scenes.active_scene_name()) continue;
    // The error_code overload makes a file system error count as "no picture" instead of throwing.
    if (std::filesystem::exists(world_.content_dir() + "/" + PictureOf(name), ec)) tracks.push_back(name);
  }
  if (tracks.empty()) return {};
  // With three candidates and promotions_ at 4, 4 % 3 picks index 1, the second. The counter moves
  // in show_interstitial, so asking again before then gives the same track unless the candidates
  // change.
  return tracks[static_cast<size_t>(promotions_) % tracks.size()];
}

void HouseAds::show_interstitial() {
  if (!is_interstitial_ready()) {
    AdEvents::fire(events().interstitial_show_failed, showing_ ? "an advert is already showing" : "no interstitial ready");
    return;
  }
  HouseAdPage::Content content;
  const std::string track = NextPromotedTrack();
  ++promotions_;
  content.headline = track.empty() ? "New tracks - race them now" : "New: " + track + " \u2014 race it now";
  if (!track.empty()) content.picture = PictureOf(track);
  content.closeDelay = closeDelay;
  // Equal times mean that an interstitial the player can close has also run to its end.
  content.runSeconds = closeDelay;
  // Emptied before the events below fire, so a handler can already request the next advert.
  interstitial_ = {};
  HouseAdPage& p = HouseAdPage::Show(world_, content);
  page_ = &p;
  showing_ = true;
  pageRewarded_ = false;
  pagePlacement_.clear();
  p.onClosed = [this](bool watched) { OnPageClosed(false, {}, watched); };
  line("interstitial shown: " + content.headline);
  AdEvents::fire(events().interstitial_opened);
  AdEvents::fire(events().interstitial_show_succeeded);
}

// ---------------------------------------------------------------- rewarded

void HouseAds::load_rewarded() {
  if (!Request(rewarded_)) AdEvents::fire(events().rewarded_load_failed, kNotStarted);
}

bool HouseAds::is_rewarded_ready() { return rewarded_.state == Slot::Ready && !showing_; }

void HouseAds::show_rewarded(const std::string& placement) {
  if (!is_rewarded_ready()) {
    AdEvents::fire(events().rewarded_show_failed, showing_ ? "an advert is already showing" : "no rewarded advert ready");
    return;
  }
  HouseAdPage::Content content;
  content.headline = "Watch to the end to unlock " + placement;
  std::error_code ec;
  if (std::filesystem::exists(world_.content_dir() + "/" + PictureOf(placement), ec)) content.picture = PictureOf(placement);
  content.closeDelay = closeDelay;
  // The run is never shorter than the Close delay: 3 and 5 give 5, while a delay of 8 would give
  // 8.
  content.runSeconds = std::max(closeDelay, rewardedSeconds);
  rewarded_ = {};
  HouseAdPage& p = HouseAdPage::Show(world_, content);
  page_ = &p;
  showing_ = true;
  pageRewarded_ = true;
  // Kept beside the callback's own copy, for begin_frame to use when the page disappears without
  // calling onClosed.
  pagePlacement_ = placement;
  // The placement is captured by value because the caller's string may be gone by the time the
  // page closes.
  p.onClosed = [this, placement](bool watched) { OnPageClosed(true, placement, watched); };
  line("rewarded advert shown for " + placement);
  AdEvents::fire(events().rewarded_opened);
}

// ---------------------------------------------------------------- both

void HouseAds::OnPageClosed(bool rewarded, const std::string& placement, bool watched) {
  // Cleared before any event fires, so a handler may show another loaded advert straight away.
  showing_ = false;
  page_ = nullptr;
  if (!rewarded) {
    line("interstitial closed");
    AdEvents::fire(events().interstitial_closed);
    return;
  }
  line(std::string("rewarded advert closed ") + (watched ? "after the end: reward " : "early: no reward for ") + placement);
  // The reward comes before the closed event, so a closed handler can rely on it having been
  // given.
  if (watched) AdEvents::fire(events().rewarded_reward, placement);
  AdEvents::fire(events().rewarded_closed);
}

void HouseAds::begin_frame(engine::World&) {
  // A page removed by a scene change closes the advert, early: no reward.
  if (showing_ && !page_) OnPageClosed(pageRewarded_, pagePlacement_, false);
  // Before the event system reads this frame's input: a result page that opened under the
  // advert at the end of the last frame must not take a press meant for the advert.
  if (HouseAdPage* p = page_.get()) p->KeepSelection();

  const uint64_t frame = world_.frame_count();
  auto ready = [&](Offer& offer) {
    // A request made in frame 10 becomes ready in frame 11. The comparison matters for requests
    // made by handlers that run inside this method, which would otherwise complete in the same
    // frame.
    if (offer.state != Slot::Loading || frame <= offer.requestFrame) return false;
    // Set before the caller fires its event, so a handler can show the advert immediately.
    offer.state = Slot::Ready;
    return true;
  };
  if (ready(banner_load_)) {
    AdEvents::fire(events().banner_loaded);
    // Checked after the event, whose handler may have called display_banner or hide_banner; if the
    // strip is already up, ShowBanner does nothing.
    if (bannerWanted_) ShowBanner();
  }
  if (ready(interstitial_)) AdEvents::fire(events().interstitial_ready);
  if (ready(rewarded_)) AdEvents::fire(events().rewarded_ready);
}
