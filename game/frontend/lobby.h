#pragma once
// Lobby: the pages of the "Vexo_Lobby" scene, from choosing to host or join to
// the moment the track loads.
//
// Page 0 (online): the player's name, "Host a race" (on `port`, shown in
// txt_Port), "Join a race" at the typed address ("host" or "host:port"; the
// last one joined is kept in the store, as is the name) and back to the menu's
// hub. A port in use, a bad address or a missing name shows in
// txt_OnlineMessage and the page stays.
//
// Page 1 (the lobby): the session's status line, one row per seat
// (LobbyPlayerRow), the local car (every car the player owns, from grid slot
// 0's list of the race configuration), the track with its picture and the laps
// (changed by the host only: `hostOnly` objects show on the host alone, the
// others see the values), Ready, "Start race" (host only, reacting only while
// the session can start) and Leave. When the session fails (a refusal, the
// host gone) its status shows as is, `roomControls` hide and Leave reads
// "Back".
//
// Page 2 (loading): once the session's phase is Loading, the stored mode
// becomes "OnlineMultiPlayer" and the race's track loads with the menu's
// percentage read-out; the track scene's online race takes the session over.
//
// The session lives on (online::Session::current()) across scene changes: the
// lobby scene opened after an online race brings everyone back to the lobby
// page, ready flags cleared.
//
// Buttons call it by name: "HostRace", "JoinRace", "BackToMenu", "LastCar",
// "NextCar", "LastTrack", "NextTrack", "FewerLaps", "MoreLaps", "ToggleReady",
// "StartRace", "Leave".
//
// The lobby page's keyboard and pad focus is kept here (Ready when the page opens, Leave once
// Ready hides); the online page's is a PageFocus.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/lobby_player_row.h"
#include "game/frontend/lobby_text_field.h"
#include "game/frontend/menu_manager.h"
#include "game/online/online_session.h"
#include "game/race/inventory_car.h"

class Lobby : public engine::Component {
  VEXO_COMPONENT(Lobby)
 public:
  static constexpr int kPageOnline = 0;
  static constexpr int kPageLobby = 1;
  static constexpr int kPageLoading = 2;
  static constexpr int kMinLaps = 1;
  static constexpr int kMaxLaps = 9;
  static constexpr std::string_view kMenuScene = "Menu";

  /// How HostRace and JoinRace open a session.
  struct OpenRequest {
    bool host = false;
    std::string address;  ///< JoinRace only
    uint16_t port = 0;
    online::SessionOptions options;
  };
  using Opener = std::function<std::unique_ptr<online::Session>(const OpenRequest&, std::string& error)>;
  /// online::Session::host / join when empty; a test puts a fake session's maker here.
  static Opener openSession;

  engine::Ref<Menu_Manager> menuManager;        ///< the scene's pages (required)
  // Page 0.
  engine::Ref<LobbyTextField> nameField;        ///< required
  engine::Ref<LobbyTextField> addressField;     ///< required
  engine::Ref<engine::Text> txt_Port;           ///< "Port 27960"
  engine::Ref<engine::Text> txt_OnlineMessage;  ///< what went wrong last
  int port = online::Session::kDefaultPort;     ///< hosted on, and joined when the address names none
  std::string defaultAddress = "127.0.0.1";     ///< the address field before anything was joined
  std::string defaultName = "Player";           ///< the name field before anything was typed
  // Page 1.
  engine::Ref<engine::Text> txt_Status;
  std::vector<engine::Ref<LobbyPlayerRow>> rows;  ///< seat by seat, slot 0 the host
  engine::Ref<engine::Text> txt_Car;
  engine::Ref<engine::Text> txt_Track;
  engine::Ref<engine::Image> img_Track;
  engine::Ref<engine::Text> txt_Laps;
  engine::Ref<engine::Button> btn_Ready;
  engine::Ref<engine::Text> txt_ReadyLabel;
  engine::Ref<engine::Button> btn_Start;
  engine::Ref<engine::Button> btn_Leave;
  engine::Ref<engine::Text> txt_LeaveLabel;
  std::vector<engine::Ref<engine::GameObject>> hostOnly;      ///< shown on the host only
  std::vector<engine::Ref<engine::GameObject>> roomControls;  ///< hidden unless the lobby is open (connecting, failed)
  std::string readyCaption = "Ready";
  std::string unreadyCaption = "Cancel ready";
  std::string leaveCaption = "Leave";
  std::string backCaption = "Back";
  engine::AssetRef<InventoryCar> inventoryItemCar;  ///< the car lists (slot 0's is offered)
  std::vector<std::string> MultiPlayerTrackDisplayedNameList;  ///< the tracks on offer: shown names,
  std::vector<std::string> MultiPlayerTrackNameList;           ///< scene names
  std::vector<std::string> MultiPlayerTrackImageList;          ///< and pictures
  // Page 2.
  engine::Ref<engine::Text> txt_Loading;

  template <class V>
  void fields(V& v) {
    v("menuManager", menuManager);
    v("nameField", nameField);
    v("addressField", addressField);
    v("txt_Port", txt_Port);
    v("txt_OnlineMessage", txt_OnlineMessage);
    v("port", port);
    v("defaultAddress", defaultAddress);
    v("defaultName", defaultName);
    v("txt_Status", txt_Status);
    v("rows", rows);
    v("txt_Car", txt_Car);
    v("txt_Track", txt_Track);
    v("img_Track", img_Track);
    v("txt_Laps", txt_Laps);
    v("btn_Ready", btn_Ready);
    v("txt_ReadyLabel", txt_ReadyLabel);
    v("btn_Start", btn_Start);
    v("btn_Leave", btn_Leave);
    v("txt_LeaveLabel", txt_LeaveLabel);
    v("hostOnly", hostOnly);
    v("roomControls", roomControls);
    v("readyCaption", readyCaption);
    v("unreadyCaption", unreadyCaption);
    v("leaveCaption", leaveCaption);
    v("backCaption", backCaption);
    v("inventoryItemCar", inventoryItemCar);
    v("MultiPlayerTrackDisplayedNameList", MultiPlayerTrackDisplayedNameList);
    v("MultiPlayerTrackNameList", MultiPlayerTrackNameList);
    v("MultiPlayerTrackImageList", MultiPlayerTrackImageList);
    v("txt_Loading", txt_Loading);
  }
  template <class R>
  void operations(R& r) {
    r("HostRace", &Lobby::HostRace);
    r("JoinRace", &Lobby::JoinRace);
    r("BackToMenu", &Lobby::BackToMenu);
    r("LastCar", &Lobby::LastCar);
    r("NextCar", &Lobby::NextCar);
    r("LastTrack", &Lobby::LastTrack);
    r("NextTrack", &Lobby::NextTrack);
    r("FewerLaps", &Lobby::FewerLaps);
    r("MoreLaps", &Lobby::MoreLaps);
    r("ToggleReady", &Lobby::ToggleReady);
    r("StartRace", &Lobby::StartRace);
    r("Leave", &Lobby::Leave);
  }

  /// Fills the fields from the store, checks the scene data, and opens the lobby page when a
  /// session is already running (back from a race), else the online page.
  void on_start() override;
  /// With a session: pumps it, shows the lobby as it stands, and loads the track once the
  /// phase is Loading.
  void on_update() override;

  // Page 0.
  /// Hosts a lobby on `port` with the typed name.
  void HostRace();
  /// Joins the lobby at the typed address with the typed name.
  void JoinRace();
  /// Ends any session and loads the menu's hub.
  void BackToMenu();
  // Page 1.
  void LastCar();
  void NextCar();
  /// The host only: the previous or next track of the list.
  void LastTrack();
  void NextTrack();
  /// The host only: one lap fewer or more, within 1 … 9.
  void FewerLaps();
  void MoreLaps();
  void ToggleReady();
  /// The host only: starts the race when every present player is ready.
  void StartRace();
  /// Leaves the lobby (or, once failed, just closes it) and goes back to the online page.
  void Leave();

  /// The car this machine races, an index in grid slot 0's car list.
  int LocalCar() const { return car_; }
  /// A car's shown name ("Car 02"); "Car <n + 1>" for a car the list does not hold.
  std::string CarName(int car) const;
  /// Index of `scene` in MultiPlayerTrackNameList, or −1.
  int TrackIndex(const std::string& scene) const;

 private:
  online::Session* session() const { return online::Session::current(); }
  void Open(bool host);
  void ShowMessage(const std::string& message);
  void ShowPage(int page);
  void Refresh(online::Session& s);
  void RefreshRows(const online::Session& s);
  void RefreshTrack(const online::LobbyView& view);
  void KeepFocus();
  void StepCar(int step);
  void StepTrack(int step);
  void StepLaps(int step);
  bool OwnsCar(int car) const;
  int CarCount() const;
  void BeginLoading(online::Session& s);
  engine::Sequence LoadTrack(std::string scene);
  void EndSession(const std::string& message);

  int car_ = 0;
  bool loading_ = false;
  bool focusParked_ = false;  ///< the focus went to Leave because Ready was hidden
  int wantedPage_ = -1;  ///< the page asked for last; asked again while a switch dropped it
};
