#include "game/race/countdown.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/race/game_manager.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(Countdown)

bool Countdown::check_fields(std::string& field, std::string& problem) const {
  if (list_Audio.size() < list_Txt.size()) {
    field = "list_Audio";
    problem = "needs one clip entry per text (" + std::to_string(list_Txt.size()) + "), has " +
              std::to_string(list_Audio.size());
    return false;
  }
  return true;
}

std::string Countdown::SecondsLabel(float timer) {
  return std::to_string(static_cast<int>(std::floor(std::fmod(timer, 60.0f))));
}

void Countdown::on_start() {
  Timer = static_cast<float>(list_Txt.size());
  _audio = game_object().get_component<engine::AudioSource>();
  if (!gameManager)
    if (engine::GameObject* o = world().find(Game_Manager::kObjectName)) gameManager = o->get_component<Game_Manager>();
  // Without its text the countdown never reaches the entry that releases the cars.
  if (!txt_Countdown)
    engine::log::error("Countdown on '" + game_object().name +
                       "': field 'txt_Countdown': no text widget is set; an armed countdown never releases the cars");
}

void Countdown::on_update() {
  const bool online = RacePrefs::IsOnline(*this);
  if (b_Pause || !b_ActivateCountdown) return;
  if (online ? !(Timer > -1.0f) : !(Timer > 0.0f)) return;
  F_Countdown();
}

void Countdown::F_Countdown() {
  if (RacePrefs::IsOnline(*this)) return;
  Timer -= world().delta_time();
  const std::string s = SecondsLabel(Timer);
  const int n = static_cast<int>(list_Txt.size());

  if (txt_Countdown && s != LastTimer && Timer >= 0.0f) {
    const int j = n - 1 - std::stoi(s);
    // j leaves 0…n−1 only on a frame of zero length at the very start (label n).
    if (j >= 0 && j < n) {
      txt_Countdown->text = list_Txt[j];
      if (txt_Countdown_P2) txt_Countdown_P2->text = list_Txt[j];
      if (_audio && j < static_cast<int>(list_Audio.size()) && !list_Audio[j].empty()) {
        _audio->clip = list_Audio[j];
        _audio->play();
      }
      if (s == "0") Release();
    }
  } else if (txt_Countdown && s != LastTimer) {
    txt_Countdown->text.clear();
    if (txt_Countdown_P2) txt_Countdown_P2->text.clear();
    // A frame of a second or more can jump over label "0": the cars are released as the
    // timer passes zero instead, so the race never stays held.
    if (Timer < 0.0f) Release();
  }
  LastTimer = s;
}

void Countdown::Release() {
  if (released_) return;
  released_ = true;
  if (gameManager) gameManager->RaceStart();
}

void Countdown::Pause() {
  if (!b_Pause) {
    if (_audio) _audio->pause();
    b_Pause = true;
  } else {
    b_Pause = false;
    if (_audio) _audio->resume();
  }
}
