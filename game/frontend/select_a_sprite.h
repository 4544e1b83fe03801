#pragma once
// SelectASprite: swaps the picture of the Image on its object between an "on"
// and an "off" picture, for interface events bound to F_Sprite_ON and
// F_Sprite_OFF. Without an authored off picture, "off" is the picture the
// image showed when the component first ran, so a scene only needs to author
// the highlight.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/image.h"

class SelectASprite : public engine::Component {
  VEXO_COMPONENT(SelectASprite)
 public:
  std::string SpriteOFF;  ///< picture for "off"; empty: the image's picture at start
  std::string SpriteON;   ///< picture for "on"; empty: "on" changes nothing
  /// The Image of this object, taken on start (not a designer field).
  engine::Ref<engine::Image> sr;

  template <class V>
  void fields(V& v) {
    v("SpriteOFF", SpriteOFF);
    v("SpriteON", SpriteON);
  }
  template <class R>
  void operations(R& r) {
    r("F_Sprite_ON", &SelectASprite::F_Sprite_ON);
    r("F_Sprite_OFF", &SelectASprite::F_Sprite_OFF);
  }

  void on_start() override { Take(); }

  /// Shows SpriteON when it is set.
  void F_Sprite_ON();
  /// Shows SpriteOFF.
  void F_Sprite_OFF();

 private:
  /// Once: takes the Image and, when SpriteOFF is empty, its current picture (also when an
  /// event comes before the start call, so the off picture is never the on one).
  void Take();
  bool taken_ = false;
};
