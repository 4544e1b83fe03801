#pragma once
// MainMenu: the menu scene's table of tracks, on the scene object named
// "ScrollMenu_Manager". Every list is indexed by track number and authored in
// the scene: display names, scene names (also the prefix of each track's
// "_Lock" and "_Lead" keys), the initially open flags, the preview and
// background pictures and the default best-times tables.
//
// On start it writes the first-run values ("LastTableLoaded" = 0 and every
// track's default "_Lead" table), marks the initially open tracks "Unlocked"
// (every start, so they can never be locked), and shows the track last
// browsed: its name, lock overlay, preview and background.
//
// The track page (TrackSelection, UIButtons) browses the table by moving
// CurrentScene; the menu's best-times panel reads it (LeaderboardSystem).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class MainMenu : public engine::Component {
  VEXO_COMPONENT(MainMenu)
 public:
  /// Name of the scene object that carries the track table.
  static constexpr std::string_view kObjectName = "ScrollMenu_Manager";

  /// A track's default best-times table, written on the first run.
  struct _LeadName {
    std::vector<std::string> Names;
    std::vector<int> Score;  ///< milliseconds, parallel to Names
    std::vector<std::string> Minutes;  ///< authoring only
    std::vector<std::string> Seconds;  ///< authoring only
    std::vector<std::string> Milli;    ///< authoring only

    template <class V>
    void fields(V& v) {
      v("Names", Names);
      v("Score", Score);
      v("Minutes", Minutes);
      v("Seconds", Seconds);
      v("Milli", Milli);
    }
  };

  std::vector<std::string> TableName;   ///< display name of each track
  std::vector<std::string> SceneName;   ///< scene of each track; prefix of its store keys
  std::vector<bool> UnlockOrLock;       ///< true: open from the start
  std::vector<std::string> TableSpriteList;            ///< preview picture of each track
  std::vector<std::string> TableBackgroundSpriteList;  ///< background picture of each track
  std::vector<engine::Vector2> TableVector2SpriteList;  ///< authoring only
  std::vector<_LeadName> LeadName;      ///< default best-times table of each track
  int CurrentScene = 0;                 ///< the track shown
  engine::Ref<engine::GameObject> ButtonLock;           ///< lock overlay of the shown track
  engine::Ref<engine::GameObject> S_LastScene;          ///< previous track's picture (an Image)
  engine::Ref<engine::GameObject> S_CurrentScene;       ///< shown track's picture (an Image)
  engine::Ref<engine::GameObject> S_NextScene;          ///< next track's picture (an Image)
  engine::Ref<engine::GameObject> S_CurrentBackground;  ///< background picture (an Image), required
  engine::Ref<engine::Text> TextTableName;              ///< name of the shown track
  bool ShowLeaderboard = false;  ///< authoring only
  bool b_ShowTableName = true;   ///< authoring only
  bool b_ShowSprites = true;     ///< authoring only
  int CheckModification = 0;     ///< authoring only

  template <class V>
  void fields(V& v) {
    v("TableName", TableName);
    v("SceneName", SceneName);
    v("UnlockOrLock", UnlockOrLock);
    v("TableSpriteList", TableSpriteList);
    v("TableBackgroundSpriteList", TableBackgroundSpriteList);
    v("TableVector2SpriteList", TableVector2SpriteList);
    v("LeadName", LeadName);
    v("CurrentScene", CurrentScene);
    v("ButtonLock", ButtonLock);
    v("S_LastScene", S_LastScene);
    v("S_CurrentScene", S_CurrentScene);
    v("S_NextScene", S_NextScene);
    v("S_CurrentBackground", S_CurrentBackground);
    v("TextTableName", TextTableName);
    v("ShowLeaderboard", ShowLeaderboard);
    v("b_ShowTableName", b_ShowTableName);
    v("b_ShowSprites", b_ShowSprites);
    v("CheckModification", CheckModification);
  }

  /// A table whose parallel lists differ in length, a track without a scene name or a
  /// background picture, or a default table with a comma in a name is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;

  /// First-run defaults, the open tracks' locks and the shown track (see above).
  void on_start() override;

  /// Number of tracks (the length of SceneName).
  int TrackCount() const { return static_cast<int>(SceneName.size()); }
  /// Whether the stored play lock of track `i` holds "Unlocked".
  bool IsUnlocked(int i) const;
};
