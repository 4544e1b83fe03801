#pragma once
// SurfaceManager: holds the track's surface table. It sits on the scene object
// named "Surface_Manager"; each car takes `grip` from it on start. A track
// without that object has no surface table and its cars keep their own grip.

#include "engine/core/component.h"
#include "engine/data/fields.h"
#include "game/vehicle/grip_datas.h"

class SurfaceManager : public engine::Component {
  VEXO_COMPONENT(SurfaceManager)
 public:
  /// Name of the scene object the cars look for.
  static constexpr std::string_view kObjectName = "Surface_Manager";

  engine::AssetRef<grip_Datas> grip;

  template <class V>
  void fields(V& v) {
    v("grip", grip);
  }
};
