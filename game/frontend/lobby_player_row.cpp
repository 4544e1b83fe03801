#include "game/frontend/lobby_player_row.h"

VEXO_REGISTER_COMPONENT(LobbyPlayerRow)

namespace {

void Set(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

}  // namespace

void LobbyPlayerRow::ShowPlayer(const online::LobbyPlayer& player, bool host, bool local, const std::string& car) {
  Set(txt_Name, player.name);
  Set(txt_Car, car);
  Set(txt_Ready, player.ready ? readyText : notReadyText);
  if (engine::Text* t = txt_Ready.get()) t->color = player.ready ? readyColor : notReadyColor;
  Set(txt_Host, host ? hostText : std::string());
  if (engine::Image* back = img_Back.get()) back->color = local ? localColor : otherColor;
}

void LobbyPlayerRow::ShowFree() {
  Set(txt_Name, freeText);
  Set(txt_Car, std::string());
  Set(txt_Ready, std::string());
  Set(txt_Host, std::string());
  if (engine::Image* back = img_Back.get()) back->color = otherColor;
}
