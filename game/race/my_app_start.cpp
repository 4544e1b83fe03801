/*
 * Runs the advertising start-up on the one component that holds the static instance. on_create
 * claims that place or removes the copy; on_start then keeps the object across scenes, keeps the
 * screen awake, sets up the service and calls init only with a valid key. Later pauses and resumes
 * are passed on to the service.
 */
#include "game/race/my_app_start.h"

#include "engine/ads/ads.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/platform/screen_saver.h"
#include "game/race/ads_settings.h"

VEXO_REGISTER_COMPONENT(MyAppStart)

engine::Ref<MyAppStart> MyAppStart::instance;
std::string MyAppStart::appKey;
std::string MyAppStart::defaultUserId;

void MyAppStart::on_create() {
  if (!instance) {
    instance = this;
    return;
  }
  // Only this component is handed to destroy, not its object, unlike the copies of InitializeAds.
  if (instance.get() != this) {
    engine::log::debug("MyAppStart on '" + game_object().name + "': the advertising start-up already ran; this copy is removed");
    world().destroy(*this);
  }
}

void MyAppStart::on_start() {
  // A copy that lost the claim must not repeat the start-up, should it still get here.
  if (instance.get() != this) return;
  world().keep_across_scenes(game_object());
  engine::ScreenSaver::keep_awake(true);
  engine::log::debug("MyAppStart: start-up");
  if (defaultUserId.empty()) defaultUserId = "vexo-player";

  engine::Ads& ads = engine::Ads::current();
  ads.enable_client_side_callbacks(true);
  const std::string id = ads.advertiser_id();
  engine::log::debug("MyAppStart: advertiser id " + (id.empty() ? std::string("(none)") : id));
  engine::log::debug("MyAppStart: validate the advertising integration");
  ads.validate_integration();
  engine::log::debug("MyAppStart: Vexo engine");

  // The assets are read only while the key is empty, so a key that code set earlier takes
  // precedence.
  if (appKey.empty()) appKey = AdsSettings::ReadAppKey(world().assets());
  if (!AdsSettings::IsValidAppKey(appKey)) {
    // ReadAppKey has said why (once); a key set by code that is bad is said here.
    if (!appKey.empty())
      engine::log::warning("MyAppStart on '" + game_object().name + "': field 'appKey': " +
                           AdsSettings::KeyProblem(appKey) + "; advertising stays off");
    return;
  }
  engine::log::debug("MyAppStart: start the advertising service");
  ads.init(appKey);
}

void MyAppStart::on_application_pause(bool paused) {
  engine::log::debug(std::string("MyAppStart: application ") + (paused ? "paused" : "resumed"));
  engine::Ads::current().on_application_pause(paused);
}
