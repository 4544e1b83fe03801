#pragma once
// UpdateSpriteScale: the track preview of the championship standings: the
// picture, name and place in the series ("Track 2/4") of a championship track.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class UpdateSpriteScale : public engine::Component {
  VEXO_COMPONENT(UpdateSpriteScale)
 public:
  engine::Ref<engine::Image> trackSprite;
  engine::Ref<engine::Text> trackName;
  engine::Ref<engine::Text> trackPositionInList;

  template <class V>
  void fields(V& v) {
    v("trackSprite", trackSprite);
    v("trackName", trackName);
    v("trackPositionInList", trackPositionInList);
  }
  template <class R>
  void operations(R& r) {
    r("Vexo_UpdateNextTrackSprite", &UpdateSpriteScale::Vexo_UpdateNextTrackSprite);
    r("Vexo_UpdateTrackSprite", &UpdateSpriteScale::Vexo_UpdateTrackSprite);
  }

  /// Preview of the championship's current track (the one raced next).
  void Vexo_UpdateNextTrackSprite();
  /// Preview of the championship's first track.
  void Vexo_UpdateTrackSprite();
  /// Preview of track `t` of the current championship; nothing when it has no picture.
  void ShowTrack(int t);
};
