#pragma once
// A small component that shows the engine at work: it logs its creation, its
// start and its frames, and runs a sequence that wakes every `interval` seconds.
// The sample scene uses it; designers can drop it on any object to watch timing.

#include <string>

#include "engine/core/component.h"

class LifecycleProbe : public engine::Component {
  VEXO_COMPONENT(LifecycleProbe)
 public:
  std::string message = "probe";
  float interval = 1.0f;
  bool logFrames = true;
  int framesSeen = 0;
  int stepsSeen = 0;
  int wakeCount = 0;
  float lastWakeTime = 0.0f;

  template <class V>
  void fields(V& v) {
    v("message", message);
    v("interval", interval);
    v("logFrames", logFrames);
    v("framesSeen", framesSeen);
    v("stepsSeen", stepsSeen);
    v("wakeCount", wakeCount);
    v("lastWakeTime", lastWakeTime);
  }
  template <class R>
  void operations(R& r) {
    r("I_Wake", &LifecycleProbe::I_Wake);
  }

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_fixed_update() override { ++stepsSeen; }

  /// Waits `interval` seconds, counts a wake, logs it, and starts over.
  engine::Sequence I_Wake();
};
