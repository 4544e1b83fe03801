#pragma once
// LobbyPlayerRow: one seat of the lobby's player list: the player's name, car,
// a ready mark and a host mark; the local player's row is tinted so a player
// finds themselves at a glance. A free seat says so in `freeText`.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/online/online_session.h"

class LobbyPlayerRow : public engine::Component {
  VEXO_COMPONENT(LobbyPlayerRow)
 public:
  engine::Ref<engine::Text> txt_Name;   ///< the player's name, or freeText
  engine::Ref<engine::Text> txt_Car;    ///< the car's shown name
  engine::Ref<engine::Text> txt_Ready;  ///< readyText while the player is ready, else notReadyText
  engine::Ref<engine::Text> txt_Host;   ///< hostText on the host's row
  engine::Ref<engine::Image> img_Back;  ///< tinted localColor on this machine's row, else otherColor
  std::string freeText = "Free seat";
  std::string readyText = "READY";
  std::string notReadyText = "not ready";
  std::string hostText = "HOST";
  engine::Color localColor{1.0f, 0.55f, 0.1f, 0.35f};
  engine::Color otherColor{0.05f, 0.07f, 0.12f, 0.82f};
  engine::Color readyColor{1.0f, 0.82f, 0.25f, 1.0f};    ///< txt_Ready's colour while ready
  engine::Color notReadyColor{0.62f, 0.68f, 0.8f, 1.0f};  ///< and while not

  template <class V>
  void fields(V& v) {
    v("txt_Name", txt_Name);
    v("txt_Car", txt_Car);
    v("txt_Ready", txt_Ready);
    v("txt_Host", txt_Host);
    v("img_Back", img_Back);
    v("freeText", freeText);
    v("readyText", readyText);
    v("notReadyText", notReadyText);
    v("hostText", hostText);
    v("localColor", localColor);
    v("otherColor", otherColor);
    v("readyColor", readyColor);
    v("notReadyColor", notReadyColor);
  }

  /// Shows a present player; `car` is the car's shown name.
  void ShowPlayer(const online::LobbyPlayer& player, bool host, bool local, const std::string& car);
  /// Shows a free seat.
  void ShowFree();
};
