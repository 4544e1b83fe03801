// The championship manager's lifecycle, the stored unlock state and the
// loading of the current championship track.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"
#include "game/common/pref_keys.h"
#include "game/common/loading_readout.h"

namespace {

/// The physics layer the track walls are moved to.
constexpr int kWallLayer = 16;
constexpr std::string_view kWallTag = "Wall";
constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";
/// The loader's progress of a scene that is ready and waits for activation.
constexpr float kReadyProgress = 0.9f;
/// The loading page's progress text, in the menu and in every track.
constexpr std::string_view kLoadingTextName = "txt_Loading";
/// Where a championship goes back to when its next track cannot be loaded.
constexpr std::string_view kMenuScene = "Menu";

std::string Where(const championshipM& m) { return "championshipM on '" + m.game_object().name + "': "; }

}  // namespace

// ---------------------------------------------------------------- creation and start

void championshipM::on_create() {
  // The first manager stays for the whole run; the one of every later visit of its scene
  // removes its object at the end of the frame, and the steps below still run on it.
  championshipM* current = instance.get();
  if (!current || current->is_destroyed())
    instance = this;
  else if (current != this)
    world().destroy(game_object());

  for (engine::GameObject* wall : world().find_all_with_tag(kWallTag)) wall->set_layer(kWallLayer);
  b_GlobalSkidMark = true;
}

void championshipM::on_start() {
  world().keep_across_scenes(game_object());
  // A reset and the rebuilt list land together: a reset cut short keeps the old list.
  engine::Store& store = world().store();
  store.transaction([&] {
    if (b_InitSave) store.delete_key(PrefKeys::chamionnshipState);
    Vexo_Load_ChampionshipData();
  });
}

// ---------------------------------------------------------------- stored unlock state

std::string championshipM::StateText(const std::vector<bool>& flags) {
  std::string out;
  for (bool unlocked : flags) {
    out += unlocked ? kTrue : kFalse;
    out += ',';
  }
  return out;
}

std::vector<bool> championshipM::ParseState(std::string_view text) {
  std::vector<bool> flags;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(begin, end - begin);
    if (piece == kTrue)
      flags.push_back(true);
    else if (piece == kFalse)
      flags.push_back(false);
    begin = end + 1;
  }
  return flags;
}

void championshipM::Vexo_Save_ChampionshipData() {
  world().store().set_string(PrefKeys::chamionnshipState, StateText(listChampionshipState));
}

void championshipM::Vexo_Load_ChampionshipData() {
  engine::Store& store = world().store();
  if (store.has_key(PrefKeys::chamionnshipState)) {
    listChampionshipState = ParseState(store.get_string(PrefKeys::chamionnshipState));
    // Championships added after the list was saved have no flag yet; the menu reads one for
    // every championship it shows, so they start from their authored state.
    if (!champInventory) return;
    const auto& list = champInventory->listOfChampionship;
    if (listChampionshipState.size() >= list.size()) return;
    engine::log::warning(Where(*this) + "field 'listChampionshipState': the stored \"" +
                         std::string(PrefKeys::chamionnshipState) + "\" holds " +
                         std::to_string(listChampionshipState.size()) + " flags for " + std::to_string(list.size()) +
                         " championships; the missing ones start from their UnlockChampionship");
    for (size_t i = listChampionshipState.size(); i < list.size(); ++i)
      listChampionshipState.push_back(list[i].UnlockChampionship);
    Vexo_Save_ChampionshipData();
    return;
  }

  engine::log::info("List of unlock championship doesn't exist");
  listChampionshipState.clear();
  // Without an inventory there is nothing to unlock; nothing is stored either, so that a
  // manager given its inventory builds the list. The missing inventory is reported where a
  // championship is needed, and by the content check.
  if (!champInventory) return;
  for (const auto& championship : champInventory->listOfChampionship)
    listChampionshipState.push_back(championship.UnlockChampionship);
  Vexo_Save_ChampionshipData();
}

void championshipM::Vexo_UnlockTrackInArcadeAndTimeTrialMode(int newChampionatUnlock) {
  if (!champInventory) {
    engine::log::error(Where(*this) + "field 'champInventory': no championship inventory is set; no track unlocked");
    return;
  }
  if (!champInventory->UnlockTrackInArcadeAndTimeTrial) return;
  const auto& list = champInventory->listOfChampionship;
  if (newChampionatUnlock < 0 || newChampionatUnlock >= static_cast<int>(list.size())) {
    engine::log::error(Where(*this) + "championship " + std::to_string(newChampionatUnlock) +
                       " is outside field 'champInventory' (" + std::to_string(list.size()) +
                       " championships); no track unlocked");
    return;
  }
  engine::Store& store = world().store();
  for (const std::string& scene : list[static_cast<size_t>(newChampionatUnlock)].scenesName)
    store.set_string(PrefKeys::SceneLock(scene), PrefKeys::Unlocked);
}

int championshipM::ChampionshipCount() const {
  return champInventory ? static_cast<int>(champInventory->listOfChampionship.size()) : 0;
}

bool championshipM::IsUnlocked(int index) const {
  return index >= 0 && index < static_cast<int>(listChampionshipState.size()) &&
         listChampionshipState[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- loading the current track

void championshipM::Vexo_Init_Championship() {
  listScore.clear();
  currentTrackInTheList = 0;
  StartAsynchronousLoad();
}

void championshipM::Vexo_LoadASceneWhenPlayIsPressed_MainMenu() { StartAsynchronousLoad(); }

void championshipM::StartAsynchronousLoad() {
  if (!start_sequence("AsynchronousLoad", AsynchronousLoad()))
    engine::log::error(Where(*this) + "cannot load a track while the manager's object is inactive");
}

engine::Sequence championshipM::AsynchronousLoad() {
  co_await engine::EndOfFrame{};

  // The position is read when the load begins: a caller may still move it in this frame.
  const championshipInventory::_Championship* championship = CurrentChampionship();
  if (!championship) co_return;
  const int tracks = static_cast<int>(championship->scenesName.size());
  if (currentTrackInTheList < 0 || currentTrackInTheList >= tracks) {
    engine::log::error(Where(*this) + "field 'currentTrackInTheList': track " + std::to_string(currentTrackInTheList) +
                       " is outside championship " + std::to_string(currentSelectedChampionship) + " (" +
                       std::to_string(tracks) + " tracks); nothing is loaded");
    co_return;
  }
  const std::string& scene = championship->scenesName[static_cast<size_t>(currentTrackInTheList)];
  engine::SceneManager& scenes = world().scenes();
  if (scenes.index_of(scene) < 0) {
    engine::log::error(Where(*this) + "field 'champInventory': track scene \"" + scene +
                       "\" is not in the build list; nothing is loaded");
    co_return;
  }

  std::shared_ptr<engine::SceneLoad> load = scenes.load_scene_async(scene);
  load->allow_scene_activation = false;
  // The loading page's readout counts up as the track is read, as it does for a track chosen
  // in the menu; a scene without one simply shows its page.
  engine::Ref<engine::Text> readout;
  if (engine::GameObject* holder = world().find(kLoadingTextName)) readout = holder->get_component<engine::Text>();
  while (!load->is_done() && !load->failed()) {
    const float reported = load->progress();
    if (engine::Text* t = readout.get())
      t->text = LoadingReadout(std::clamp(reported / kReadyProgress, 0.0f, 1.0f));
    if (reported == kReadyProgress) load->allow_scene_activation = true;
    co_await engine::NextFrame{};
  }
  if (!load->failed()) co_return;
  // A damaged track file: say so, then go back to the menu (a fresh start of it, from
  // wherever the championship was); the log has the file, object and field.
  if (engine::Text* t = readout.get()) t->text = "This track could not be loaded";
  co_await engine::WaitForSeconds{2.0f};
  if (scenes.index_of(kMenuScene) >= 0) scenes.load_scene_async(kMenuScene);
}
