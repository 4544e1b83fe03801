#pragma once
// objStamp: the stamp effect with which a results badge slams onto the screen.
// AP_LogoAnimation() remembers the badge's scale, blows it up to
// startScaleMovement, enables the Image on the same object (so the scene keeps
// that Image disabled until then), plays a_Boom through _Source (both
// optional) and shrinks the badge back at `speed` scale units a second;
// b_AnimationEnded is set once it has landed (the results screen waits for
// it). With b_WaitBeforMoving the stamp waits 0.25 s before the boom and 1 s
// after landing. A stamp plays once per scene: nothing clears the flag.
// A speed of 0 or less lands at once (with a warning) rather than never.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/sequence/sequence.h"
#include "game/common/curve.h"

class objStamp : public engine::Component {
  VEXO_COMPONENT(objStamp)
 public:
  AnimationCurve curve;  ///< not read
  float t = 0.0f;
  float speed = 0.5f;    ///< scale units per second
  engine::Vector3 startScale{0.0f, 0.0f, 0.0f};
  engine::Ref<engine::AudioSource> _Source;
  std::string a_Boom;    ///< sound clip file
  engine::Vector2 startScaleMovement{5.0f, 5.0f};
  engine::KeyCode _Letter = engine::KeyCode::Y;  ///< not read
  bool b_WaitBeforMoving = false;  ///< wait 0.25 s before and 1 s after the movement
  bool b_AnimationEnded = false;

  template <class V>
  void fields(V& v) {
    v("curve", curve);
    v("t", t);
    v("speed", speed);
    v("startScale", startScale);
    v("_Source", _Source);
    v("a_Boom", a_Boom);
    v("startScaleMovement", startScaleMovement);
    v("_Letter", _Letter);
    v("b_WaitBeforMoving", b_WaitBeforMoving);
    v("b_AnimationEnded", b_AnimationEnded);
  }
  template <class R>
  void operations(R& r) {
    r("AP_LogoAnimation", &objStamp::AP_LogoAnimation);
  }

  /// Remembers the current local scale as startScale and starts AP_I_LogoAnimation.
  /// The object must be active (an inactive one cannot run the sequence; logged).
  void AP_LogoAnimation();
  /// The stamp itself; started by AP_LogoAnimation, which first sets startScale.
  engine::Sequence AP_I_LogoAnimation();
  bool Vexo_CheckIfAnimationEnded() const { return b_AnimationEnded; }
};
