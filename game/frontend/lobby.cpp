// The online page and the way in and out of a session.
#include "game/frontend/lobby.h"

#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/address.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/online/content_hash.h"
#include "game/race/game_manager.h"

VEXO_REGISTER_COMPONENT(Lobby)

Lobby::Opener Lobby::openSession;

namespace {

std::string Where(const engine::Component& c) { return "Lobby on '" + c.game_object().name + "': "; }

// Strips spaces at both ends and keeps inner ones: "  Ann B " has its first letter at 2 and its
// last at 6, so 5 characters from 2 give "Ann B". Tabs stay.
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  // An empty or all-space string has no first letter, and substr would throw on npos.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Only logs; on_start carries on, so later code still tests each reference before using it.
void Report(const engine::Component& c, bool set, const char* field) {
  if (!set) engine::log::error(Where(c) + "field '" + field + "' is not set");
}

}  // namespace

void Lobby::on_start() {
  Report(*this, static_cast<bool>(menuManager), "menuManager");
  Report(*this, static_cast<bool>(nameField), "nameField");
  Report(*this, static_cast<bool>(addressField), "addressField");
  if (!inventoryItemCar)
    engine::log::error(Where(*this) + "field 'inventoryItemCar' holds no race configuration; only the first car is offered");
  if (MultiPlayerTrackNameList.empty())
    engine::log::error(Where(*this) + "field 'MultiPlayerTrackNameList' is empty; the host cannot change the track");
  if (MultiPlayerTrackDisplayedNameList.size() != MultiPlayerTrackNameList.size() ||
      MultiPlayerTrackImageList.size() != MultiPlayerTrackNameList.size())
    engine::log::error(Where(*this) + "fields 'MultiPlayerTrackDisplayedNameList' (" +
                       std::to_string(MultiPlayerTrackDisplayedNameList.size()) + "), 'MultiPlayerTrackNameList' (" +
                       std::to_string(MultiPlayerTrackNameList.size()) + ") and 'MultiPlayerTrackImageList' (" +
                       std::to_string(MultiPlayerTrackImageList.size()) +
                       ") differ in length; a track without a name or picture shows its scene name only");
  if (port < 1 || port > 65535) {
    engine::log::error(Where(*this) + "field 'port' is " + std::to_string(port) + ", not a port from 1 to 65535; " +
                       std::to_string(online::Session::kDefaultPort) + " is used");
    // Corrected in the field itself, before the label is written and before Open narrows it to 16
    // bits, where 70000 would wrap to 4464.
    port = online::Session::kDefaultPort;
  }

  engine::Store& store = world().store();
  const std::string name = store.has_key(PrefKeys::OnlinePlayerName) ? store.get_string(PrefKeys::OnlinePlayerName) : "";
  const std::string address =
      store.has_key(PrefKeys::OnlineLastAddress) ? store.get_string(PrefKeys::OnlineLastAddress) : "";
  if (LobbyTextField* f = nameField.get()) f->SetValue(name.empty() ? defaultName : name);
  if (LobbyTextField* f = addressField.get()) f->SetValue(address.empty() ? defaultAddress : address);
  if (engine::Text* t = txt_Port.get()) t->text = "Port " + std::to_string(port);
  ShowMessage("");

  // The car raced offline last, when the player owns it; the first car otherwise.
  const int last = store.get_int(PrefKeys::PlayerCarLastSelection(0));
  // The range is tested before ownership, so OwnsCar is never asked about an index outside the
  // list. With 4 cars, a stored 6 falls back to car 0.
  car_ = last >= 0 && last < CarCount() && OwnsCar(last) ? last : 0;

  online::Session* s = session();
  if (!s) return ShowPage(kPageOnline);
  // Back from a race: the same players meet again in the lobby.
  if (s->phase() == online::Session::Phase::Finished) s->back_to_lobby();
  const auto& players = s->lobby().players;
  // The slot can lie outside the player list or name an empty seat, so both are ruled out before
  // the car is read; otherwise the choice from the store stands.
  const int slot = s->local_slot();
  if (slot >= 0 && slot < static_cast<int>(players.size()) && players[static_cast<size_t>(slot)].present)
    car_ = players[static_cast<size_t>(slot)].car;  // the car raced stays chosen
  ShowPage(kPageLobby);
  Refresh(*s);
}

// Records the wanted page even when the switch is skipped because the page manager has b_Coutine
// set, so the request is not lost and can be made again.
void Lobby::ShowPage(int page) {
  wantedPage_ = page;
  if (Menu_Manager* m = menuManager.get())
    if (m->CurrentPage != page && !m->b_Coutine) m->GoToOtherPageWithHisNumber(page);
}

void Lobby::ShowMessage(const std::string& message) {
  if (engine::Text* t = txt_OnlineMessage.get()) t->text = message;
}

void Lobby::HostRace() { Open(true); }
void Lobby::JoinRace() { Open(false); }

// Shared by hosting and joining. Name, address and content hash are checked in turn, and the first
// failure shows its reason and returns before the store is written or a session opened.
void Lobby::Open(bool host) {
  if (session()) return;  // a second press while a session runs
  const std::string name = Trimmed(nameField ? nameField->value : std::string());
  if (name.empty()) return ShowMessage("Type your name first.");
  OpenRequest request;
  request.host = host;
  // The cast loses nothing, because on_start has brought the port into 1 to 65535. When joining,
  // this value is handed to the address parser as the default and then replaced by the parsed
  // port.
  request.port = static_cast<uint16_t>(port);
  if (!host) {
    std::string error;
    const std::optional<engine::net::Address> address =
        engine::net::parse_address(addressField ? addressField->value : std::string(), request.port, error);
    if (!address) return ShowMessage(error);
    request.address = address->host;
    request.port = address->port;
  }
  request.options.name = name;
  request.options.car = car_;
  // --autopilot (demos, soak tests): the computer drives this player's car on every machine.
  request.options.autopilot = Game_Manager::autopilotEveryRace;
  request.options.game_version = online::GameVersion();
  std::string hash_error;
  request.options.content_hash = online::ContentHash(world().content_dir(), &hash_error);
  if (!hash_error.empty()) {
    // The others would refuse content that cannot be read here; say why instead.
    engine::log::error(Where(*this) + hash_error);
    return ShowMessage(hash_error);
  }

  engine::Store& store = world().store();
  // Stored before the session opens, so a refused or failed attempt still finds the typed values
  // next time.
  store.set_string(PrefKeys::OnlinePlayerName, name);
  // Keeps the text as typed, including any port, rather than the parsed host alone.
  if (!host) store.set_string(PrefKeys::OnlineLastAddress, Trimmed(addressField->value));

  std::string error;
  std::unique_ptr<online::Session> s;
  // A set opener replaces both real ways of opening and tells host from join by request.host.
  if (openSession)
    s = openSession(request, error);
  else if (host)
    s = online::Session::host(request.port, request.options, error);
  else
    s = online::Session::join(request.address, request.port, request.options, error);
  // A null result is the sign of failure; the error text may be empty, hence the general wording
  // as a fallback.
  if (!s) {
    engine::log::info(Where(*this) + (error.empty() ? std::string("the session did not open") : error));
    return ShowMessage(error.empty() ? "The session did not open." : error);
  }
  ShowMessage("");
  // BeginLoading sets this flag for a race, so a new session has to start with it cleared.
  loading_ = false;
  // Ownership moves to the session holder and leaves s null, which is why the refresh below goes
  // through session().
  online::Session::set_current(std::move(s));
  ShowPage(kPageLobby);
  Refresh(*session());
}

// Pointers to the current session must not be used after this call. Callers that need its text
// copy it first, as Leave does with the status.
void Lobby::EndSession(const std::string& message) {
  online::Session::set_current(nullptr);  // leaves politely: the others see the player go
  loading_ = false;
  ShowMessage(message);
}

void Lobby::Leave() {
  // May be null, in which case the message is cleared and the online page is still shown.
  online::Session* s = session();
  // A refusal or a closed lobby stays readable on the online page.
  const std::string why = s && s->phase() == online::Session::Phase::Failed ? s->status() : std::string();
  EndSession(why);
  ShowPage(kPageOnline);
}

// The session ends before the menu scene is looked up, so it is closed even when that scene is
// missing and the lobby stays on screen.
void Lobby::BackToMenu() {
  EndSession("");
  engine::Store& store = world().store();
  store.set_int(PrefKeys::WeAreOnTrack, 0);  // the menu opens on its hub
  engine::SceneManager& scenes = world().scenes();
  if (scenes.index_of(kMenuScene) < 0) {
    engine::log::error(Where(*this) + "no scene named \"" + std::string(kMenuScene) + "\" in the build list");
    return;
  }
  scenes.load_scene_async(kMenuScene);
}

void Lobby::StartRace() {
  online::Session* s = session();
  // Checked here as well as on the button, because the operation can be called by name; guests and
  // lobbies that are not ready are ignored. The track itself loads later, once the session's phase
  // turns to Loading.
  if (!s || !s->is_host() || !s->can_start()) return;
  s->start_race();
}
