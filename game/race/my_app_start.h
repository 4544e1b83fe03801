#pragma once
// MyAppStart: the application's advertising start-up. It sits on an object of
// the start scene, keeps that object for the whole run (so the application's
// pause and resume keep reaching the advertising service in every scene) and,
// on start, in this order: keeps the screen awake during play, turns on the
// service's client-side callbacks, logs the advertiser id, validates the
// integration and, last, starts the service with the application's key.
//
// The key is a setting (AdsSettings, content/assets/ads_settings.json, or the
// VEXO_ADS_APP_KEY environment variable), read on the first start when appKey
// is empty. Without a valid key the service is not started: advertising stays
// off and the game runs the same. A second MyAppStart (the start scene opened
// again) removes itself without starting anything twice.

#include <string>

#include "engine/core/component.h"

class MyAppStart : public engine::Component {
  VEXO_COMPONENT(MyAppStart)
 public:
  /// The run's start-up component; empty before the first one is created.
  static engine::Ref<MyAppStart> instance;
  /// The application's key for the advertising service (8 lowercase hexadecimal characters).
  static std::string appKey;
  /// A default user identifier, set on the first start; nothing reads it.
  static std::string defaultUserId;

  void on_create() override;
  void on_start() override;
  /// Tells the advertising service the application was paused or resumed.
  void on_application_pause(bool paused) override;
};
