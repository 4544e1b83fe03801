#pragma once
// HUD_Minimap: a small map of the track in a heads-up group. It sits on an
// interface object with a RectTransform and a LineGraphic: on the first frame
// the race's car list and the circuit are ready, it draws the racing line
// (the circuit's waypoints, closed) into the LineGraphic, fitted to the
// rectangle with `padding` (a fraction of its size) and keeping the track's
// proportions, north (+z) up as in the track pictures; then it adds one dot
// per car as a child object (a round Image) and moves the dots with the cars
// every frame. The dot of the player it belongs to (playerIndex) is bigger,
// drawn over the others and ringed; a car that is gone hides its dot.
//
// The map is fitted to the object's sizeDelta, so its RectTransform has one
// anchor point (a size of its own). The circuit is taken from "Track_Path" and
// the race manager from "Game_Manager" when the fields are empty.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class Game_Manager;
class WaypointCircuit;

class HUD_Minimap : public engine::Component {
  VEXO_COMPONENT(HUD_Minimap)
 public:
  engine::Ref<Game_Manager> gManager;
  engine::Ref<WaypointCircuit> circuit;
  int playerIndex = 0;        ///< the car drawn as the player's dot (list_Cars index)
  float padding = 0.08f;      ///< margin around the line, fraction of the rectangle
  float dotSize = 10.0f;      ///< canvas units
  float playerDotSize = 18.0f;
  engine::Color dotColor{0.85f, 0.88f, 0.95f, 1.0f};
  engine::Color playerDotColor{1.0f, 0.82f, 0.25f, 1.0f};
  engine::Color playerRingColor{0.0f, 0.0f, 0.0f, 0.85f};

  template <class V>
  void fields(V& v) {
    v("gManager", gManager);
    v("circuit", circuit);
    v("playerIndex", playerIndex);
    v("padding", padding);
    v("dotSize", dotSize);
    v("playerDotSize", playerDotSize);
    v("dotColor", dotColor);
    v("playerDotColor", playerDotColor);
    v("playerRingColor", playerRingColor);
  }

  bool check_fields(std::string& field, std::string& problem) const override;
  void on_start() override;
  void on_update() override;

  /// Where a world position falls in the rectangle (fractions, (0, 0) bottom-left); valid once built.
  engine::Vector2 MapPoint(const engine::Vector3& world_position) const;
  bool Built() const { return built_; }
  /// The dot objects, by car index (empty entries for empty grid slots).
  const std::vector<engine::Ref<engine::GameObject>>& Dots() const { return dots_; }

 private:
  bool Build();
  bool built_ = false;
  bool reported_ = false;
  engine::Vector2 centre_{0.0f, 0.0f};
  engine::Vector2 scale_{1.0f, 1.0f};  ///< fractions per world unit, per axis
  std::vector<engine::Ref<engine::GameObject>> dots_;
};
