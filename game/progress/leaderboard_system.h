#pragma once
// LeaderboardSystem: the time-trial table of best times. In a track scene it
// runs the name entry after a time trial: the player picks letters from a
// carousel, and Validate appends the finish time (the stored "CurrentScore",
// milliseconds) to the active track's table. In the menu scene
// UpdateLeaderboard shows the selected track's table sorted from fastest, up
// to MaxScoreDisplay lines.
//
// The table is the stored string <SceneName>"_Lead": one record per validated
// result, oldest first, each "name,ms,,ms," (name, score, an empty field, the
// score again). A comma would split a name into two fields, so none ever
// reaches the store: a character set holding one is refused at load, and a
// comma that still reaches a name is replaced by a space on validation.
// A stored table that does not read (a hand edit, a damaged save) is never
// dropped: Validate keeps the stored text under <SceneName>"_Lead_Damaged",
// reports it in one line and appends the new record to the readable ones.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

class LeaderboardSystem : public engine::Component {
  VEXO_COMPONENT(LeaderboardSystem)
 public:
  /// One entry of a table, as read back from the store.
  struct PlayerScoreCompare {
    std::string name;
    std::string score;  ///< milliseconds as decimal text
    std::string _loop;  ///< always written empty
    int total = 0;      ///< milliseconds
    PlayerScoreCompare() = default;
    PlayerScoreCompare(std::string name_, std::string score_, std::string loop_, int total_)
        : name(std::move(name_)), score(std::move(score_)), _loop(std::move(loop_)), total(total_) {}
    /// Ordered by total: +1 against a missing record, otherwise this total − the other's.
    /// Negative, 0 or positive as this time is shorter, equal or longer (a subtraction would
    /// overflow on the extreme times a damaged table can hold).
    int CompareTo(const PlayerScoreCompare* other) const {
      return other ? (total > other->total) - (total < other->total) : 1;
    }
  };

  engine::Ref<engine::EventSystem> eventSystem;                    ///< "EventSystem"'s, on start
  engine::Ref<engine::EventSystem> standaloneInputModule;  ///< holder of the submit input name: the event system
  int MaxLetter = 5;                       ///< longest name
  std::vector<std::string> arrChara;       ///< the character set in carousel order; "" is a space
  std::vector<engine::Ref<engine::Text>> txt_Center;  ///< the carousel window, one character each
  engine::Ref<engine::Text> txt_PlayerName;  ///< the name being entered; "-" when empty (required)
  int OffsetLetter = 4;                    ///< window position of the character AddLetter takes
  int cmpt = 0;                            ///< character shown in the first window widget
  int StartChara = 0;                      ///< initial cmpt; negative means the last character
  engine::Ref<engine::Text> txt_Leaderboard_Score;  ///< the player's time on the name entry
  engine::Ref<engine::GameObject> obj_PauseButton;
  engine::Ref<engine::GameObject> obj_PanelLeaderboard;
  engine::Ref<engine::Text> txt_OnLeaderboard_LCD_Name;  ///< table title: the track's display name
  engine::Ref<engine::Text> txt_OnLeaderboard_Name;      ///< the four columns, one line per entry
  engine::Ref<engine::Text> txt_OnLeaderboard_Position;
  engine::Ref<engine::Text> txt_OnLeaderboard_Score;
  engine::Ref<engine::Text> txt_OnLeaderboard_Loop;
  int MaxScoreDisplay = 50;                ///< most entries shown

  template <class V>
  void fields(V& v) {
    v("eventSystem", eventSystem);
    v("standaloneInputModule", standaloneInputModule);
    v("MaxLetter", MaxLetter);
    v("arrChara", arrChara);
    v("txt_Center", txt_Center);
    v("txt_PlayerName", txt_PlayerName);
    v("OffsetLetter", OffsetLetter);
    v("cmpt", cmpt);
    v("StartChara", StartChara);
    v("txt_Leaderboard_Score", txt_Leaderboard_Score);
    v("obj_PauseButton", obj_PauseButton);
    v("obj_PanelLeaderboard", obj_PanelLeaderboard);
    v("txt_OnLeaderboard_LCD_Name", txt_OnLeaderboard_LCD_Name);
    v("txt_OnLeaderboard_Name", txt_OnLeaderboard_Name);
    v("txt_OnLeaderboard_Position", txt_OnLeaderboard_Position);
    v("txt_OnLeaderboard_Score", txt_OnLeaderboard_Score);
    v("txt_OnLeaderboard_Loop", txt_OnLeaderboard_Loop);
    v("MaxScoreDisplay", MaxScoreDisplay);
  }
  template <class R>
  void operations(R& r) {
    r("InitPlayerScore", &LeaderboardSystem::InitPlayerScore);
    r("Display_Next_Letter", &LeaderboardSystem::Display_Next_Letter);
    r("Display_Last_Letter", &LeaderboardSystem::Display_Last_Letter);
    r("Display_Letter", &LeaderboardSystem::Display_Letter);
    r("AddLetter", &LeaderboardSystem::AddLetter);
    r("SupprLetter", &LeaderboardSystem::SupprLetter);
    r("Validate", &LeaderboardSystem::Validate);
    r("UpdateLeaderboard", &LeaderboardSystem::UpdateLeaderboard);
    r("ShowThisTrackTable", &LeaderboardSystem::ShowThisTrackTable);
  }

  /// A character set entry holding the separator "," is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Takes the event system, draws the carousel and pre-fills the last name entered.
  void on_start() override;

  /// Shows the player's finish time ("CurrentScore") on the name entry; the next Validate
  /// stores it.
  void InitPlayerScore();
  /// Carousel one step forward, then redraw.
  void Display_Next_Letter();
  /// Carousel one step back, then redraw.
  void Display_Last_Letter();
  /// Redraws the carousel window.
  void Display_Letter();
  /// Appends the selected character (a space for an empty entry) while the name is shorter
  /// than MaxLetter; a name reading "-" is replaced.
  void AddLetter();
  /// Removes the last character; a name of fewer than two characters becomes "-".
  void SupprLetter();
  /// Appends "name,ms,,ms," to the active track's table and remembers the name. Once per
  /// finish: a second press (a double click, a held key) stores nothing more.
  void Validate();
  /// Shows the table of the track selected in the menu ("ScrollMenu_Manager"'s MainMenu).
  void UpdateLeaderboard();
  /// Shows the table of the track being raced (the time-trial result page); the title widget
  /// keeps its text.
  void ShowThisTrackTable();

  /// The name text ("" without the widget).
  std::string PlayerName() const;
  /// The stored "CurrentScore" (0 when absent).
  int PlayerScore() const;

  /// Shows the table stored for `sceneName` under the title `displayName`.
  void ShowTable(const std::string& sceneName, const std::string& displayName);

  /// `value` seconds as "mm:ss:mmm" (83.457 → 01:23:457), single precision.
  static std::string F_Timer(float value);
  /// One stored record: name + "," + ms + ",," + ms + ",".
  static std::string Record(std::string_view name, int ms);
  /// `name` with every "," replaced by a space.
  static std::string SafeName(std::string_view name);
  /// The entries of a stored table, in stored order. Records whose score field is not a
  /// decimal integer are left out; each is described in `problems` (when given).
  static std::vector<PlayerScoreCompare> ParseTable(std::string_view stored, std::vector<std::string>* problems);
  /// Stable ascending sort by total (fastest first).
  static void SortByTime(std::vector<PlayerScoreCompare>& entries);

  /// A stored table made fit for appending: `table` holds the readable records, each ending
  /// with ",", in stored order; `damaged` describes what was left out (empty for a sound table).
  struct TableRepair {
    std::string table;
    std::vector<std::string> damaged;
    int records = 0;
  };
  /// What Validate appends to: a table missing its final comma gets it back; records that
  /// do not parse are cut out (Validate keeps the whole stored text under the "_Damaged" key).
  static TableRepair RepairTable(std::string_view stored);

 private:
  /// The character the carousel selects (arrChara[(OffsetLetter + cmpt) mod len]).
  const std::string& SelectedCharacter() const;
  /// One line for a required widget or data that is missing.
  void Report(const std::string& field, const std::string& what) const;

  bool validated_ = false;  ///< this finish has been stored
};
