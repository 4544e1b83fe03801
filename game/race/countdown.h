#pragma once
// Countdown: holds the grid at the start of a race, shows one text per second
// ("3", "2", "1", "GO" as the scene lists them), plays one sound per text, and
// releases the cars through the race manager's RaceStart() at the moment it
// shows its last text. It sits on the race manager's own object
// "Game_Manager" and does nothing until the race manager arms it
// (b_ActivateCountdown), once the grid is built.
//
// Timing with N texts: Timer starts at N and runs down by the frame time while
// not paused. The shown entry follows the whole seconds left: entry 0 on the
// first frame, each further entry one second later; the last entry (the one
// that releases the cars) stays for its second, then the text is cleared and
// the countdown stops.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

class Game_Manager;

class Countdown : public engine::Component {
  VEXO_COMPONENT(Countdown)
 public:
  bool b_Pause = false;              ///< neither advances nor shows anything while true
  bool b_ActivateCountdown = false;  ///< armed by the race manager; runs only while true
  float Timer = 0.0f;                ///< seconds left; set to the number of texts on start
  std::string LastTimer;             ///< the seconds label of the previous step
  engine::Ref<engine::Text> txt_Countdown;  ///< where the texts are shown (required)
  /// Optional: a second text showing the same (player 2's half of a split screen).
  engine::Ref<engine::Text> txt_Countdown_P2;
  std::vector<std::string> list_Txt;        ///< the texts in order; the last one releases the cars
  std::vector<std::string> list_Audio;      ///< one clip per text (sound file path), "" plays nothing
  engine::Ref<engine::AudioSource> _audio;  ///< the object's own audio source, taken on start
  engine::Ref<Game_Manager> gameManager;    ///< taken from "Game_Manager" on start when empty

  template <class V>
  void fields(V& v) {
    v("b_Pause", b_Pause);
    v("b_ActivateCountdown", b_ActivateCountdown);
    v("Timer", Timer);
    v("LastTimer", LastTimer);
    v("txt_Countdown", txt_Countdown);
    v("txt_Countdown_P2", txt_Countdown_P2);
    v("list_Txt", list_Txt);
    v("list_Audio", list_Audio);
    v("_audio", _audio);
    v("gameManager", gameManager);
  }
  template <class R>
  void operations(R& r) {
    r("F_Countdown", &Countdown::F_Countdown);
    r("Pause", &Countdown::Pause);
  }

  /// Every text needs its clip entry (possibly empty): a shorter list_Audio is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Timer = number of texts; takes the own audio source and the race manager.
  void on_start() override;
  /// Runs F_Countdown while armed, not paused and time is left.
  void on_update() override;

  /// One step: count down by the frame time; on a new whole second show its text and
  /// sound, and release the cars with the last text.
  void F_Countdown();
  /// Toggles the pause; the countdown's sound is paused and resumed with it.
  void Pause();

  /// The seconds label of a timer value: floor(fmod(timer, 60)) as a decimal integer
  /// ("3" for 3.5, "0" for 0.2, "-1" just below zero).
  static std::string SecondsLabel(float timer);

 private:
  /// RaceStart() has been called (it is called once, even when a long frame skips label "0").
  bool released_ = false;
  void Release();
};

// The race manager refers back to the countdown; its header comes last so that either
// include order completes both classes.
#include "game/race/game_manager.h"
