// The lobby page: the players, the car, the track, the laps, Ready and Start.
#include <string>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "game/common/pref_keys.h"
#include "game/frontend/lobby.h"

namespace {

using Phase = online::Session::Phase;

void Set(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
  for (const auto& o : objects)
    if (engine::GameObject* g = o.get(); g && g->active_self() != shown) g->set_active(shown);
}

const online::LobbyPlayer* LocalPlayer(const online::Session& s) {
  const auto& players = s.lobby().players;
  const int slot = s.local_slot();
  if (slot < 0 || slot >= static_cast<int>(players.size())) return nullptr;
  return players[static_cast<size_t>(slot)].present ? &players[static_cast<size_t>(slot)] : nullptr;
}

}  // namespace

void Lobby::on_update() {
  // A page asked for while another switch ran was dropped by the page manager: ask again.
  if (wantedPage_ >= 0) ShowPage(wantedPage_);
  online::Session* s = session();
  if (!s) return;
  s->pump();
  if (s->phase() == Phase::Loading && !loading_) {
    BeginLoading(*s);
    s = session();  // a track that cannot load here ends the session
  }
  if (!s || loading_) return;
  if (wantedPage_ != kPageLobby) ShowPage(kPageLobby);  // whoever opened the session, it has a page
  Refresh(*s);
}

void Lobby::Refresh(online::Session& s) {
  const Phase phase = s.phase();
  const bool open = phase == Phase::Lobby;
  Set(txt_Status, s.status());
  RefreshRows(s);
  Set(txt_Car, CarName(car_));
  RefreshTrack(s.lobby());
  Set(txt_Laps, std::to_string(s.lobby().laps));

  ShowAll(roomControls, open);
  ShowAll(hostOnly, open && s.is_host());
  const online::LobbyPlayer* me = LocalPlayer(s);
  Set(txt_ReadyLabel, me && me->ready ? unreadyCaption : readyCaption);
  if (engine::Button* b = btn_Start.get()) b->interactable = open && s.is_host() && s.can_start();
  Set(txt_LeaveLabel, phase == Phase::Failed ? backCaption : leaveCaption);
  KeepFocus();
}

void Lobby::RefreshRows(const online::Session& s) {
  const auto& players = s.lobby().players;
  for (size_t i = 0; i < rows.size(); ++i) {
    LobbyPlayerRow* row = rows[i].get();
    if (!row) continue;
    if (i < players.size() && players[i].present)
      row->ShowPlayer(players[i], i == 0, static_cast<int>(i) == s.local_slot(), CarName(players[i].car));
    else
      row->ShowFree();
  }
}

void Lobby::RefreshTrack(const online::LobbyView& view) {
  const int i = TrackIndex(view.track_scene);
  const size_t k = static_cast<size_t>(i);
  Set(txt_Track, i >= 0 && k < MultiPlayerTrackDisplayedNameList.size() ? MultiPlayerTrackDisplayedNameList[k]
                                                                         : view.track_scene);
  if (engine::Image* picture = img_Track.get()) {
    const std::string sprite = i >= 0 && k < MultiPlayerTrackImageList.size() ? MultiPlayerTrackImageList[k] : "";
    if (picture->sprite != sprite) picture->sprite = sprite;
  }
}

// The lobby page keeps the keyboard and pad focus on something that can be pressed: Ready when
// the page opens, Leave while Ready is hidden (connecting, failed), and Ready again once it shows
// if the focus still waits on Leave, so that a joining player's first press is not a leave.
void Lobby::KeepFocus() {
  engine::EventSystem* events = engine::EventSystem::current(world());
  engine::CanvasGroup* room = menuManager ? menuManager->page(kPageLobby) : nullptr;
  if (!events || !room || !room->game_object().active_in_hierarchy()) return;
  auto shown = [](const engine::Ref<engine::Button>& b) { return b && b->game_object().active_in_hierarchy(); };
  const engine::GameObject* selected = events->currentSelectedGameObject();
  const bool on_leave = btn_Leave && selected == &btn_Leave->game_object();
  if (!on_leave) focusParked_ = false;
  if (selected && selected->active_in_hierarchy() && !(on_leave && focusParked_)) return;
  if (shown(btn_Ready)) {
    focusParked_ = false;
    return events->SetSelectedGameObject(&btn_Ready->game_object());
  }
  if (shown(btn_Leave) && !on_leave) {
    focusParked_ = true;
    events->SetSelectedGameObject(&btn_Leave->game_object());
  }
}

int Lobby::TrackIndex(const std::string& scene) const {
  for (size_t i = 0; i < MultiPlayerTrackNameList.size(); ++i)
    if (MultiPlayerTrackNameList[i] == scene) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- cars

int Lobby::CarCount() const {
  if (!inventoryItemCar || inventoryItemCar->inventoryItem.empty()) return 1;
  const int n = static_cast<int>(inventoryItemCar->inventoryItem[0].Cars.size());
  return n > 0 ? n : 1;
}

bool Lobby::OwnsCar(int car) const {
  // As the car selection counts it: the first car is everyone's, the others once bought.
  return car == 0 || world().store().get_int(PrefKeys::PlayerUnlockStatus(car)) == 1;
}

std::string Lobby::CarName(int car) const {
  std::string shown;
  if (inventoryItemCar && !inventoryItemCar->inventoryItem.empty() && car >= 0 &&
      car < static_cast<int>(inventoryItemCar->inventoryItem[0].Cars.size())) {
    const engine::TemplateRef& t = inventoryItemCar->inventoryItem[0].Cars[static_cast<size_t>(car)];
    if (t) shown = t.root->name;
  }
  if (shown.empty()) return "Car " + std::to_string(car + 1);
  for (char& c : shown)
    if (c == '_') c = ' ';
  return shown;
}

void Lobby::StepCar(int step) {
  const int n = CarCount();
  int c = car_;
  for (int tries = 0; tries < n; ++tries) {
    c = ((c + step) % n + n) % n;
    if (OwnsCar(c)) break;
  }
  if (!OwnsCar(c)) return;
  car_ = c;
  Set(txt_Car, CarName(car_));
  if (online::Session* s = session(); s && s->phase() == Phase::Lobby) s->set_car(car_);
}

void Lobby::LastCar() { StepCar(-1); }
void Lobby::NextCar() { StepCar(+1); }

// ---------------------------------------------------------------- track and laps (host)

void Lobby::StepTrack(int step) {
  online::Session* s = session();
  if (!s || !s->is_host() || s->phase() != Phase::Lobby || MultiPlayerTrackNameList.empty()) return;
  const int n = static_cast<int>(MultiPlayerTrackNameList.size());
  const int i = TrackIndex(s->lobby().track_scene);
  const int next = i < 0 ? 0 : ((i + step) % n + n) % n;
  s->set_track(MultiPlayerTrackNameList[static_cast<size_t>(next)]);
}

void Lobby::LastTrack() { StepTrack(-1); }
void Lobby::NextTrack() { StepTrack(+1); }

void Lobby::StepLaps(int step) {
  online::Session* s = session();
  if (!s || !s->is_host() || s->phase() != Phase::Lobby) return;
  const int laps = s->lobby().laps + step;
  if (laps < kMinLaps || laps > kMaxLaps) return;
  s->set_laps(laps);
}

void Lobby::FewerLaps() { StepLaps(-1); }
void Lobby::MoreLaps() { StepLaps(+1); }

void Lobby::ToggleReady() {
  online::Session* s = session();
  if (!s || s->phase() != Phase::Lobby) return;
  const online::LobbyPlayer* me = LocalPlayer(*s);
  s->set_ready(!(me && me->ready));
}
