#include "game/frontend/ui_buttons.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "game/common/loading_readout.h"
#include "game/common/pref_keys.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/track_selection.h"
#include "game/progress/leaderboard_system.h"
#include "game/race/initialize_ads.h"

VEXO_REGISTER_COMPONENT(UIButtons)

namespace {

// A prepared scene waits at exactly this progress while its activation is held back.
constexpr float kPreparedProgress = 0.9f;
constexpr const char* kLoadFailedText = "This track could not be loaded";
constexpr float kLoadFailedSeconds = 2.0f;

const char* const kDifficultyNames[] = {"Easy", "Medium", "Expert"};

std::string where(const engine::Component& c) { return "UIButtons on '" + c.game_object().name + "'"; }

/// Entry `i` of one of the track table's lists, or nullptr (reported) when the list is short.
const std::string* entry(const engine::Component& owner, const std::vector<std::string>& list, int i,
                         std::string_view field) {
  if (i >= 0 && i < static_cast<int>(list.size())) return &list[static_cast<size_t>(i)];
  engine::log::error(where(owner) + ": MainMenu field '" + std::string(field) + "' has no entry " +
                     std::to_string(i) + " (" + std::to_string(list.size()) + " entries)");
  return nullptr;
}

/// Shows picture `i` of `list` on the Image of `target` (skipped when the target is not set).
void show_picture(const engine::Component& owner, const engine::Ref<engine::GameObject>& target,
                  std::string_view target_field, const std::vector<std::string>& list, int i,
                  std::string_view list_field) {
  engine::GameObject* o = target.get();
  if (!o) return;
  engine::Image* image = o->get_component<engine::Image>();
  if (!image) {
    engine::log::error(where(owner) + ": MainMenu field '" + std::string(target_field) + "' (object '" + o->name +
                       "') has no Image");
    return;
  }
  if (const std::string* sprite = entry(owner, list, i, list_field)) image->sprite = *sprite;
}

}  // namespace

std::string UIButtons::LoadingReadout(float progress) { return ::LoadingReadout(progress); }

void UIButtons::on_create() {
  // Background loads have no priority setting in this engine: a load prepares one stage per
  // frame between the game's own calls, so there is nothing to lower.
  if (engine::GameObject* o = world().find(MainMenu::kObjectName))
    if (MainMenu* m = o->get_component<MainMenu>()) obj_MainMenu = m;
  if (const int cur = ShownTrack(); cur >= 0) RefreshPlayLock(cur);

  const int stored = world().store().get_int(PrefKeys::DifficultyChoise);
  if (stored >= 0 && stored <= 2) {
    ShowDifficulty(stored);
  } else {
    engine::log::warning(where(*this) + ": stored \"" + std::string(PrefKeys::DifficultyChoise) + "\" = " +
                         std::to_string(stored) + " is not 0, 1 or 2; the next press starts again at Easy");
  }
}

void UIButtons::on_start() { start_sequence("StartPage", StartPage()); }

engine::Sequence UIButtons::StartPage() {
  co_await engine::EndOfFrame{};
  const int cur = ShownTrack();
  if (cur < 0) co_return;
  b_lock = !MayPlay(cur);
  if (TrackSelection* page = TrackSelection::instance.get()) page->RefreshCoinDisplay(cur);
  UIButtonUpdateLeaderboardSystem();
  // A rewarded advert takes the service a moment to prepare: ask for it before the first press.
  if (AdvertisingEnabled()) engine::Ads::current().load_rewarded();
}

int UIButtons::ShownTrack() const {
  MainMenu* m = obj_MainMenu.get();
  if (!m) {
    engine::log::error(where(*this) + ": field 'obj_MainMenu' is not set and there is no \"" +
                       std::string(MainMenu::kObjectName) + "\" object with a MainMenu");
    return -1;
  }
  const int n = m->TrackCount();
  if (n == 0) {
    engine::log::error(where(*this) + ": MainMenu on '" + m->game_object().name +
                       "' has no tracks (field 'SceneName' is empty)");
    return -1;
  }
  if (m->CurrentScene < 0 || m->CurrentScene >= n) {
    const int clamped = std::clamp(m->CurrentScene, 0, n - 1);
    engine::log::warning(where(*this) + ": MainMenu field 'CurrentScene' = " + std::to_string(m->CurrentScene) +
                         " is outside the " + std::to_string(n) + " tracks (a damaged \"" +
                         std::string(PrefKeys::LastTableLoaded) + "\"?); showing track " + std::to_string(clamped));
    m->CurrentScene = clamped;
  }
  return m->CurrentScene;
}

bool UIButtons::MayPlay(int cur) const {
  const MainMenu& m = *obj_MainMenu;
  return !m.ButtonLock || m.IsUnlocked(cur);
}

void UIButtons::RefreshPlayLock(int cur) {
  MainMenu& m = *obj_MainMenu;
  UIButtons* page = nullptr;
  if (engine::GameObject* o = world().find(TrackSelection::kObjectName)) page = o->get_component<UIButtons>();
  const bool open = m.ButtonLock && m.IsUnlocked(cur);
  if (engine::GameObject* lock = m.ButtonLock.get()) lock->set_active(!open);
  if (page) page->b_lock = !open;
}

void UIButtons::LastScene() { Browse(-1); }
void UIButtons::NextScene() { Browse(+1); }

void UIButtons::Browse(int step) {
  int cur = ShownTrack();
  if (cur < 0) return;
  MainMenu& m = *obj_MainMenu;
  const int n = m.TrackCount();
  cur = step < 0 ? (cur == 0 ? n - 1 : cur - 1) : (cur + 1) % n;
  m.CurrentScene = cur;

  show_picture(*this, m.S_LastScene, "S_LastScene", m.TableSpriteList, cur == 0 ? n - 1 : cur - 1, "TableSpriteList");
  show_picture(*this, m.S_CurrentScene, "S_CurrentScene", m.TableSpriteList, cur, "TableSpriteList");
  show_picture(*this, m.S_NextScene, "S_NextScene", m.TableSpriteList, (cur + 1) % n, "TableSpriteList");
  RefreshPlayLock(cur);
  if (!m.S_CurrentBackground)
    engine::log::error(where(*this) + ": MainMenu field 'S_CurrentBackground' is not set; the background stays");
  show_picture(*this, m.S_CurrentBackground, "S_CurrentBackground", m.TableBackgroundSpriteList, cur,
               "TableBackgroundSpriteList");
  if (engine::Text* t = TextTableName.get())
    if (const std::string* name = entry(*this, m.TableName, cur, "TableName")) t->text = *name;
  world().store().set_int(PrefKeys::LastTableLoaded, cur);
  if (TrackSelection* page = TrackSelection::instance.get()) page->RefreshCoinDisplay(cur);
  UIButtonUpdateLeaderboardSystem();
}

void UIButtons::buyTrackNow() {
  const int cur = ShownTrack();
  if (cur < 0) return;
  TrackSelection* page = TrackSelection::instance.get();
  if (!page) {
    engine::log::error(where(*this) + ": no TrackSelection in the scene (it holds the track prices); nothing bought");
    return;
  }
  Menu_Manager* menu = Menu_Manager::instance.get();
  if (!menu) {
    engine::log::error(where(*this) + ": no Menu_Manager has started (it holds the coin balance); nothing bought");
    return;
  }
  engine::Store& store = world().store();
  // Track 0 is free and a bought track is never paid twice, even when a key reaches the
  // hidden buy button.
  if (cur == 0 || store.get_int(PrefKeys::UnlockLevelStatus(cur)) == 1) return;
  if (!page->HasPrice(cur)) return page->RefreshCoinDisplay(cur);  // hides the buy button, reports once
  const int price = page->PriceOf(cur);
  if (menu->totalCoins < price) return;

  page->ShowCoinDisplay(false);
  store.set_int(PrefKeys::UnlockLevelStatus(cur), 1);
  menu->totalCoins -= price;
  if (engine::Text* t = menu->totalCoinstext.get()) t->text = std::to_string(menu->totalCoins);
  store.set_int(PrefKeys::TotalCoins, menu->totalCoins);
  // A bought track that still could not be played would have taken the coins for nothing.
  OpenForPlay(cur);
}

void UIButtons::OpenForPlay(int cur) {
  MainMenu& m = *obj_MainMenu;
  world().store().set_string(PrefKeys::SceneLock(m.SceneName[static_cast<size_t>(cur)]), PrefKeys::Unlocked);
  b_lock = false;
  if (engine::GameObject* lock = m.ButtonLock.get()) lock->set_active(false);
  if (engine::GameObject* o = world().find(TrackSelection::kObjectName))
    if (UIButtons* page = o->get_component<UIButtons>()) page->b_lock = false;
}

void UIButtons::LoadASceneWhenPlayIsPressed_MainMenu() {
  const int cur = ShownTrack();
  if (cur < 0) return;
  // b_lock follows browsing; the stored lock is asked again in case the page started before
  // the track table had read the stored track.
  if (b_lock || !MayPlay(cur)) return Unlock_A_Lock();
  if (!start_sequence("AsynchronousLoad", AsynchronousLoad()))
    engine::log::error(where(*this) + ": cannot load a track while its object is inactive");
}

void UIButtons::Unlock_A_Lock() {
  const int cur = ShownTrack();
  if (cur < 0) return;
  MainMenu& m = *obj_MainMenu;
  if (engine::Text* t = m.TextTableName.get())
    if (const std::string* name = entry(*this, m.TableName, cur, "TableName")) t->text = *name;
  if (MayPlay(cur)) {
    if (!start_sequence("AsynchronousLoad", AsynchronousLoad()))
      engine::log::error(where(*this) + ": cannot load a track while its object is inactive");
    return;
  }
  // Locked: the player sees the lock and, when the track is for sale, its price.
  if (engine::GameObject* lock = m.ButtonLock.get()) lock->set_active(true);
  if (TrackSelection* page = TrackSelection::instance.get()) page->RefreshCoinDisplay(cur);
  VexoCreator::InitializeAds* ads = VexoCreator::InitializeAds::instance.get();
  if (!ads) {
    engine::log::warning(where(*this) +
                         ": no InitializeAds object in this run; advertising is treated as disabled");
    return UnlockIfNoAds();
  }
  if (!ads->b_EnableAds) return UnlockIfNoAds();
  ShowRewardedAd();
}

bool UIButtons::AdvertisingEnabled() const {
  const VexoCreator::InitializeAds* ads = VexoCreator::InitializeAds::instance.get();
  return ads && ads->b_EnableAds;
}

void UIButtons::ShowRewardedAd() {
  const int cur = ShownTrack();
  if (cur < 0 || MayPlay(cur)) return;  // nothing to unlock
  engine::Ads& service = engine::Ads::current();
  ListenForRewards(service);
  if (!service.is_rewarded_ready()) {
    engine::log::info(where(*this) + ": " + std::string(kNoAdvertReady));
    if (engine::Text* t = TextTableName.get()) t->text = std::string(kNoAdvertReady);
    service.load_rewarded();
    return;
  }
  pendingReward_ = obj_MainMenu->SceneName[static_cast<size_t>(cur)];
  service.show_rewarded(pendingReward_);
}

void UIButtons::ListenForRewards(engine::Ads& service) {
  // Handlers stay with the service for the whole run while this page goes with the menu
  // scene, so they hold a reference that reads as empty once the page is gone.
  if (rewardsHeardFrom_ == &service) return;
  rewardsHeardFrom_ = &service;
  const engine::Ref<UIButtons> self = this;
  engine::AdEvents& e = service.events();
  e.rewarded_reward.push_back([self](const std::string& placement) {
    if (UIButtons* page = self.get()) page->OnRewarded(placement);
  });
  auto next = [self](auto&&...) {
    UIButtons* page = self.get();
    if (!page || page->pendingReward_.empty()) return;
    page->pendingReward_.clear();
    engine::Ads::current().load_rewarded();  // the next offer
  };
  e.rewarded_closed.push_back([next] { next(); });
  e.rewarded_show_failed.push_back([next](const std::string&) { next(); });
}

void UIButtons::OnRewarded(const std::string& placement) {
  // Only the advert this page asked for pays out here, and only for the track it was for.
  if (pendingReward_.empty() || placement != pendingReward_) return;
  const int cur = ShownTrack();
  if (cur < 0 || obj_MainMenu->SceneName[static_cast<size_t>(cur)] != placement) {
    engine::log::error(where(*this) + ": the shown track changed while the advert for " + placement +
                       " played; the reward is not given");
    return;
  }
  engine::log::info(where(*this) + ": " + placement + " unlocked by a rewarded advert");
  F_Reward();
  if (engine::Text* t = TextTableName.get())
    if (const std::string* name = entry(*this, obj_MainMenu->TableName, cur, "TableName")) t->text = *name;
}

engine::Sequence UIButtons::AsynchronousLoad() {
  const int cur = ShownTrack();
  if (cur < 0) co_return;
  const std::string scene = obj_MainMenu->SceneName[static_cast<size_t>(cur)];
  engine::SceneManager& scenes = world().scenes();
  if (scenes.index_of(scene) < 0) {
    engine::log::error(where(*this) + ": track " + std::to_string(cur) + " names the scene \"" + scene +
                       "\", which is not in the build list; the menu stays");
    co_return;
  }
  int previousPage = -1;
  if (Menu_Manager* menu = menuManager.get()) {
    previousPage = menu->CurrentPage;
    menu->GoToOtherPageWithHisNumber(kLoadingPage);
  }
  co_await engine::EndOfFrame{};

  std::shared_ptr<engine::SceneLoad> load = scenes.load_scene_async(scene);
  load->allow_scene_activation = false;
  // The frame that activates the track destroys the menu and this component with it (and stops
  // this sequence).
  const engine::Ref<engine::Text> readout = LoadingText;
  while (!load->is_done() && !load->failed()) {
    const float reported = load->progress();
    if (engine::Text* t = readout.get()) t->text = LoadingReadout(std::clamp(reported / kPreparedProgress, 0.0f, 1.0f));
    if (reported == kPreparedProgress) load->allow_scene_activation = true;
    co_await engine::NextFrame{};
  }
  if (!load->failed()) co_return;
  // A track whose file is damaged: say so on the loading page, then go back to where the
  // player came from; the log has the file, object and field.
  if (engine::Text* t = readout.get()) t->text = kLoadFailedText;
  co_await engine::WaitForSeconds{kLoadFailedSeconds};
  if (Menu_Manager* menu = menuManager.get(); menu && previousPage >= 0) menu->GoToOtherPageWithHisNumber(previousPage);
}

void UIButtons::chooseDifficulty() {
  engine::Store& store = world().store();
  int next = 0;
  if (store.has_key(PrefKeys::DifficultyChoise)) {
    // A value outside 0…2 (reported on creation) starts again at Easy: (value + 1) mod 3
    // would stay negative for a negative value.
    const int stored = store.get_int(PrefKeys::DifficultyChoise);
    if (stored >= 0 && stored <= 2) next = (stored + 1) % 3;
  }
  store.set_int(PrefKeys::DifficultyChoise, next);
  ShowDifficulty(next);
}

void UIButtons::ShowDifficulty(int value) {
  if (engine::Text* t = TextDifficulty.get())
    if (value >= 0 && value <= 2) t->text = kDifficultyNames[value];
}

void UIButtons::F_QuitGame() {
  engine::log::info(where(*this) + ": quit");
  engine::Application::request_quit();
}

void UIButtons::UIButtonUpdateLeaderboardSystem() {
  if (engine::GameObject* o = world().find("LeaderboardSystem"))
    if (LeaderboardSystem* board = o->get_component<LeaderboardSystem>()) board->UpdateLeaderboard();
}

void UIButtons::UnlockIfNoAds() { engine::log::info("Script your code to unlock this Scene"); }

void UIButtons::F_Reward() {
  const int cur = ShownTrack();
  if (cur < 0) return;
  OpenForPlay(cur);
  MainMenu& m = *obj_MainMenu;
  if (cur < static_cast<int>(m.UnlockOrLock.size()))
    m.UnlockOrLock[static_cast<size_t>(cur)] = true;
  else
    engine::log::error(where(*this) + ": MainMenu field 'UnlockOrLock' has no entry " + std::to_string(cur));
}
