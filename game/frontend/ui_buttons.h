#pragma once
// UIButtons: the button actions of the menu's track page, on the scene object
// named "TrackSelection" beside TrackSelection. The page shows one track of the
// track table (MainMenu on "ScrollMenu_Manager") with the previous and next
// tracks as previews; the player browses, buys the shown track with coins,
// plays it (loading its scene with a "Loading N%" read-out), picks the computer
// difficulty and can quit the game.
//
// A track may be played when its stored play lock (SceneName + "_Lock") holds
// "Unlocked": the designer's initially open tracks, a won championship's
// tracks, a reward, or a purchase with coins (buying also opens the track for
// play). Pressing play on a locked track shows its lock and price; with
// advertising disabled it writes "Script your code to unlock this Scene", with
// advertising enabled it offers a rewarded advert (ShowRewardedAd): watched to
// the end, the track opens (F_Reward) and the next play loads it. When no
// advert is ready the track name text says "No advert ready, try again" and
// the next one is requested.
//
// Buttons call it by name: "LastScene", "NextScene", "buyTrackNow",
// "LoadASceneWhenPlayIsPressed_MainMenu", "Unlock_A_Lock", "chooseDifficulty",
// "AsynchronousLoad", "F_QuitGame", "UIButtonUpdateLeaderboardSystem",
// "ShowDefaultAd", "ShowRewardedAd", "UnlockIfNoAds", "F_Reward".

#include <string>

#include "engine/ads/ads.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/text.h"

class MainMenu;
class Menu_Manager;

class UIButtons : public engine::Component {
  VEXO_COMPONENT(UIButtons)
 public:
  /// Page of the menu's page manager shown while a track loads.
  static constexpr int kLoadingPage = 10;

  engine::Ref<MainMenu> obj_MainMenu;         ///< the track table; taken from "ScrollMenu_Manager" on creation
  engine::Ref<engine::Text> LoadingText;      ///< "Loading N%" while a track loads
  engine::Ref<engine::Text> TextTableName;    ///< the shown track's name, set by browsing
  bool b_lock = true;                         ///< the shown track is play-locked
  engine::Ref<engine::Text> TextDifficulty;   ///< "Easy", "Medium" or "Expert"
  engine::Ref<Menu_Manager> menuManager;      ///< shows the loading page
  engine::Ref<engine::GameObject> RewardsAds;           ///< authoring only
  engine::Ref<engine::GameObject> Loading_Screen;       ///< authoring only
  engine::Ref<engine::GameObject> S_CurrentBackground;  ///< authoring only (MainMenu's is the one shown)

  template <class V>
  void fields(V& v) {
    v("obj_MainMenu", obj_MainMenu);
    v("LoadingText", LoadingText);
    v("TextTableName", TextTableName);
    v("b_lock", b_lock);
    v("TextDifficulty", TextDifficulty);
    v("menuManager", menuManager);
    v("RewardsAds", RewardsAds);
    v("Loading_Screen", Loading_Screen);
    v("S_CurrentBackground", S_CurrentBackground);
  }
  template <class R>
  void operations(R& r) {
    r("LastScene", &UIButtons::LastScene);
    r("NextScene", &UIButtons::NextScene);
    r("buyTrackNow", &UIButtons::buyTrackNow);
    r("LoadASceneWhenPlayIsPressed_MainMenu", &UIButtons::LoadASceneWhenPlayIsPressed_MainMenu);
    r("Unlock_A_Lock", &UIButtons::Unlock_A_Lock);
    r("chooseDifficulty", &UIButtons::chooseDifficulty);
    r("AsynchronousLoad", &UIButtons::AsynchronousLoad);
    r("F_QuitGame", &UIButtons::F_QuitGame);
    r("UIButtonUpdateLeaderboardSystem", &UIButtons::UIButtonUpdateLeaderboardSystem);
    r("ShowDefaultAd", &UIButtons::ShowDefaultAd);
    r("ShowRewardedAd", &UIButtons::ShowRewardedAd);
    r("UnlockIfNoAds", &UIButtons::UnlockIfNoAds);
    r("F_Reward", &UIButtons::F_Reward);
  }

  /// Takes obj_MainMenu, refreshes the play lock and shows the stored difficulty.
  void on_create() override;
  /// The track table reads the stored track on its own start, so the page's start work
  /// (play lock, coin display, best-times panel) waits for the end of the first frame.
  void on_start() override;

  /// Previous / next track, wrapping: previews, lock, background, name, stored
  /// "LastTableLoaded", coin display and the best-times panel follow.
  void LastScene();
  void NextScene();
  /// Buys the shown track when the menu's coin balance covers its price; the track is then
  /// also open for play.
  void buyTrackNow();
  /// Play: loads the shown track when it is open, else Unlock_A_Lock.
  void LoadASceneWhenPlayIsPressed_MainMenu();
  /// Play on a track that may be locked: loads it when open; otherwise shows its lock and
  /// price and, with advertising disabled (or no advertising object), UnlockIfNoAds.
  void Unlock_A_Lock();
  /// Next difficulty: Easy, Medium, Expert, Easy…; stored as "DifficultyChoise".
  void chooseDifficulty();
  /// Shows the loading page, loads the shown track in the background with the read-out
  /// and lets it replace the menu.
  engine::Sequence AsynchronousLoad();
  /// Asks the program to end (engine::Application::request_quit).
  void F_QuitGame();
  /// Shows the shown track's best times on the "LeaderboardSystem" object, when present.
  void UIButtonUpdateLeaderboardSystem();
  /// Advertising placeholder: nothing to show.
  void ShowDefaultAd() {}
  /// Offers the rewarded advert that opens the shown locked track: shows it when the service
  /// has one ready, else puts "No advert ready, try again" in the track name text and requests
  /// one. Nothing on an open track.
  void ShowRewardedAd();
  /// Writes "Script your code to unlock this Scene".
  void UnlockIfNoAds();
  /// The reward of an advertisement: opens the shown track for play.
  void F_Reward();

  /// What the track name text says when the player asks for an advert and none is ready.
  static constexpr std::string_view kNoAdvertReady = "No advert ready, try again";
  /// The track a shown rewarded advert will open (its scene name), empty when none shows.
  const std::string& PendingReward() const { return pendingReward_; }

  /// The shown track's index, brought inside the table (reported when it was not);
  /// -1 without a table or tracks (reported).
  int ShownTrack() const;
  /// Whether play may load track `cur`: its play lock holds "Unlocked", or the table has
  /// no lock overlay.
  bool MayPlay(int cur) const;
  /// "Loading " + the percentage of `progress` (0…1) as a whole number with thousands
  /// grouping + "%".
  static std::string LoadingReadout(float progress);

 private:
  void Browse(int step);
  void RefreshPlayLock(int cur);
  void OpenForPlay(int cur);
  void ShowDifficulty(int value);
  engine::Sequence StartPage();
  bool AdvertisingEnabled() const;
  void ListenForRewards(engine::Ads& service);
  void OnRewarded(const std::string& placement);

  std::string pendingReward_;
  const engine::Ads* rewardsHeardFrom_ = nullptr;  ///< the service this page listens to (compared only)
};
