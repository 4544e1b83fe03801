// The lobby scene's pages against a fake session: hosting and joining (and the
// errors that keep the player on the online page), the rows following the
// lobby view, what a client may not touch, Start only when the session can
// start, the track loading in the online mode, a refusal, leaving and going
// back to the menu, and coming back from a race.
#include "game/frontend/lobby.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/online/content_hash.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using Phase = online::Session::Phase;
constexpr double kFrame = 1.0 / 60.0;

/// What the fake session was asked, and what it answers; outlives the session.
struct FakeState {
  // The defaults describe a host in slot 0 of an open lobby with every seat free. Tests change
  // these fields directly, before the session is made or between frames, to play the part of the
  // network.
  Phase phase = Phase::Lobby;
  bool host = true;
  int slot = 0;
  online::LobbyView view;
  std::string status = "Waiting for players…";
  bool can_start = false;
  online::RaceSetup setup;
  // Each setter call is appended in order, so a test can compare the whole sequence and also
  // notice a call that should not have been made.
  std::vector<int> cars;
  std::vector<bool> readies;
  std::vector<std::string> tracks;
  std::vector<int> laps;
  int leaves = 0, starts = 0, back_to_lobby = 0, pumps = 0;
  // All seats exist from the start, so Seat can write any slot by index without growing the
  // vector.
  FakeState() { view.players.resize(online::kMaxPlayers); }
};

class FakeSession : public online::Session {
 public:
  // The state is shared with the test, so counters such as leaves can still be read after the
  // lobby has dropped the session.
  explicit FakeSession(std::shared_ptr<FakeState> s) : s_(std::move(s)) {}
  Phase phase() const override { return s_->phase; }
  bool is_host() const override { return s_->host; }
  int local_slot() const override { return s_->slot; }
  const online::LobbyView& lobby() const override { return s_->view; }
  std::string status() const override { return s_->status; }
  uint16_t port() const override { return 27960; }
  void set_car(int car) override { s_->cars.push_back(car); }
  void set_ready(bool ready) override { s_->readies.push_back(ready); }
  // Leaving marks the shared state as Failed. A test that opens another session on the same state
  // has to set the phase back first.
  void leave() override {
    ++s_->leaves;
    s_->phase = Phase::Failed;
  }
  // Clears the ready flags but keeps names and cars, which the return from a race relies on.
  void back_to_lobby() override {
    ++s_->back_to_lobby;
    s_->phase = Phase::Lobby;
    for (auto& p : s_->view.players) p.ready = false;
  }
  // The track, laps, car and ready setters record the request without changing the view. The lobby
  // goes on seeing the old values until the test edits them, as if the host had not answered yet.
  void set_track(const std::string& t) override { s_->tracks.push_back(t); }
  void set_laps(int l) override { s_->laps.push_back(l); }
  bool can_start() const override { return s_->can_start; }
  // Refused attempts are counted too, so a count of 0 means that the lobby did not even ask.
  bool start_race() override {
    ++s_->starts;
    return s_->can_start;
  }
  const online::RaceSetup& setup() const override { return s_->setup; }
  void pump() override { ++s_->pumps; }
  void mark_loaded() override {}
  bool started() const override { return false; }
  int input_delay() const override { return 0; }
  void submit_local(uint32_t, uint8_t) override {}
  bool frame_ready(uint32_t) const override { return false; }
  online::FrameInputs frame_inputs(uint32_t) const override { return {}; }
  void report_hash(uint32_t, uint64_t) override {}
  void mark_finished() override {}
  std::string failure() const override { return {}; }

 private:
  std::shared_ptr<FakeState> s_;
};

/// A build list of "Menu", "Vexo_Lobby" and "Track_02" (each a probe named after it) on a
/// scratch folder; the lobby's pages, rows and buttons built by hand in "Vexo_Lobby". Three
/// tracks; slot 0 offers the cars Car_01 … Car_04.
class LobbyTest : public ::testing::Test {
 protected:
  // The scene is loaded before Build so that the hand-made objects belong to "Vexo_Lobby" and go
  // away with it. No frame runs here, which leaves a test time to fill the store or install a
  // session before calling Start.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("lobby");
    testing_support::write_probe_scenes(dir_, {"Menu", "Vexo_Lobby", "Track_02"});
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_build_list();
    world_->scenes().load_scene("Vexo_Lobby");
    engine::log::set_sink([this](engine::log::Level, std::string_view line) { log_.emplace_back(line); });
    Build();
  }
  // The current session and the opener are static and would leak into the next test. The opener
  // may also hold references to a finished test's locals, and the sink holds this fixture.
  void TearDown() override {
    online::Session::set_current(nullptr);
    Lobby::openSession = {};
    engine::log::set_sink({});
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  GameObject& Obj(const std::string& name, GameObject* parent = nullptr) {
    return world_->create_object(name, parent);
  }
  engine::Text* TextOn(const std::string& name, GameObject* parent) {
    return &Obj(name, parent).add_component<engine::Text>();
  }
  engine::Button* ButtonOn(const std::string& name, GameObject* parent) {
    return &Obj(name, parent).add_component<engine::Button>();
  }

  void Build() {
    events_ = &Obj("EventSystem").add_component<engine::EventSystem>();
    GameObject& canvas = Obj("Canvas_MainMenu");
    pages_ = &canvas.add_component<Menu_Manager>();
    // The pages are, in order, online, room and loading. Only the first starts active and opaque,
    // so a test that sees another page knows that the lobby switched to it.
    for (int i = 0; i < 3; ++i) {
      GameObject& p = Obj("Page_" + std::to_string(i), &canvas);
      p.set_active(i == 0);
      auto& g = p.add_component<engine::CanvasGroup>();
      g.alpha = i == 0 ? 1.0f : 0.0f;
      pages_->List_GroupCanvas.push_back(&g);
    }
    GameObject* online = &pages_->List_GroupCanvas[0]->game_object();
    GameObject* room = &pages_->List_GroupCanvas[1]->game_object();
    GameObject* loading = &pages_->List_GroupCanvas[2]->game_object();

    lobby_ = &Obj("Lobby").add_component<Lobby>();
    Lobby& l = *lobby_;
    l.menuManager = pages_;
    // Looping over the addresses of the two members lets one body build both fields, and comparing
    // the pointer picks the object's name. Both accept spaces, dots and colons, so a blank name
    // and an address with a port can be set as typed.
    for (auto* field : {&l.nameField, &l.addressField}) {
      GameObject& o = Obj(field == &l.nameField ? "fld_Name" : "fld_Address", online);
      o.add_component<engine::Button>();
      auto& f = o.add_component<LobbyTextField>();
      f.text = TextOn("Text", &o);
      f.characters = " .:";
      f.maxLength = 64;
      *field = &f;
    }
    l.txt_Port = TextOn("txt_Port", online);
    l.txt_OnlineMessage = TextOn("txt_OnlineMessage", online);
    l.txt_Status = TextOn("txt_Status", room);
    // Rows are added in slot order, so the row at index i stands for the player in slot i.
    for (int i = 0; i < online::kMaxPlayers; ++i) {
      GameObject& r = Obj("Row" + std::to_string(i), room);
      auto& row = r.add_component<LobbyPlayerRow>();
      row.txt_Name = TextOn("txt_Name", &r);
      row.txt_Car = TextOn("txt_Car", &r);
      row.txt_Ready = TextOn("txt_Ready", &r);
      row.txt_Host = TextOn("txt_Host", &r);
      row.img_Back = &Obj("img_Back", &r).add_component<engine::Image>();
      l.rows.push_back(&row);
    }
    l.txt_Car = TextOn("txt_Car", room);
    l.txt_Track = TextOn("txt_Track", room);
    l.img_Track = &Obj("img_Track", room).add_component<engine::Image>();
    l.txt_Laps = TextOn("txt_Laps", room);
    l.btn_Ready = ButtonOn("btn_Ready", room);
    l.txt_ReadyLabel = TextOn("Label", &l.btn_Ready->game_object());
    l.btn_Start = ButtonOn("btn_Start", room);
    l.btn_Leave = ButtonOn("btn_Leave", room);
    l.txt_LeaveLabel = TextOn("Label", &l.btn_Leave->game_object());
    // Two lists drive visibility: hostOnly takes the track, laps and Start buttons, roomControls
    // takes the car and Ready buttons. Leave is in neither, which keeps it available while the
    // others are hidden.
    for (const char* n : {"btn_TrackLast", "btn_TrackNext", "btn_LapsLast", "btn_LapsNext"})
      l.hostOnly.push_back(&Obj(n, room));
    l.hostOnly.push_back(&l.btn_Start->game_object());
    for (const char* n : {"btn_CarLast", "btn_CarNext"}) l.roomControls.push_back(&Obj(n, room));
    l.roomControls.push_back(&l.btn_Ready->game_object());
    l.txt_Loading = TextOn("txt_Loading", loading);
    // The three track lists are parallel: one index gives the title, the scene and the picture, so
    // "Track_03" reads as "Harbour Streets". Of these scenes only "Track_02" is also in this
    // fixture's build list.
    l.MultiPlayerTrackDisplayedNameList = {"Green Valley", "Sunset Coast", "Harbour Streets"};
    l.MultiPlayerTrackNameList = {"Track_01", "Track_02", "Track_03"};
    l.MultiPlayerTrackImageList = {"pictures/tracks/Track_01.png", "pictures/tracks/Track_02.png",
                                   "pictures/tracks/Track_03.png"};
    // A car's number is its position in this list, counted from 0, so car 1 is the template
    // "Car_02" and shows as "Car 02". The templates are inactive so that they do not act as cars
    // in the scene.
    ItemCar slot0;
    for (const char* n : {"Car_01", "Car_02", "Car_03", "Car_04"}) {
      GameObject& t = Obj(n);
      t.set_active(false);
      slot0.Cars.push_back({std::string("templates/") + n + ".json", &t});
    }
    inventory_.inventoryItem.push_back(slot0);
    l.inventoryItemCar.path = "assets/inventory_car.json";
    // The lobby holds a plain pointer to a fixture member. This works because TearDown destroys
    // the world while inventory_ is still alive.
    l.inventoryItemCar.asset = &inventory_;
  }

  /// A running session made current before the lobby starts.
  void WithSession() { online::Session::set_current(std::make_unique<FakeSession>(state_)); }
  // The first frame is the one in which the lobby starts, so stored values and a running session
  // have to be in place before it. Called again later, it is just one more frame.
  void Start() { world_->step_frame(kFrame); }
  void Frames(int n) { world_->run_frames(n, kFrame); }
  bool Shown(int page) const { return pages_->List_GroupCanvas[static_cast<size_t>(page)]->game_object().active_self(); }
  engine::Store& store() { return world_->store(); }
  LobbyPlayerRow& Row(int i) { return *lobby_->rows[static_cast<size_t>(i)]; }
  // Replaces the slot's whole entry and marks it present, so nothing of an earlier player remains.
  void Seat(int slot, const std::string& name, int car, bool ready) {
    state_->view.players[static_cast<size_t>(slot)] = {true, name, car, ready, false};
  }
  // Compares each object's own active flag and ignores its parents, so the result does not depend
  // on which page is showing. An empty list passes.
  bool AllActive(const std::vector<engine::Ref<GameObject>>& objects, bool want) const {
    for (const auto& o : objects)
      if (o->active_self() != want) return false;
    return true;
  }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> log_;
  std::shared_ptr<FakeState> state_ = std::make_shared<FakeState>();
  engine::EventSystem* events_ = nullptr;
  engine::Ref<Menu_Manager> pages_;
  engine::Ref<Lobby> lobby_;
  InventoryCar inventory_;
};

TEST_F(LobbyTest, HostAndJoinOpenASessionWithTheTypedNameAndKeepTheAddress) {
  std::vector<Lobby::OpenRequest> asked;
  // Stands in for opening a real connection: it keeps the request for inspection and copies the
  // requested role into the shared state before handing out a session.
  Lobby::openSession = [&](const Lobby::OpenRequest& r, std::string&) -> std::unique_ptr<online::Session> {
    asked.push_back(r);
    state_->host = r.host;
    return std::make_unique<FakeSession>(state_);
  };
  Start();
  EXPECT_TRUE(Shown(Lobby::kPageOnline));
  EXPECT_EQ(lobby_->nameField->value, "Player");
  EXPECT_EQ(lobby_->addressField->value, "127.0.0.1");
  EXPECT_EQ(lobby_->txt_Port->text, "Port 27960");

  lobby_->nameField->SetValue("Ann");
  lobby_->addressField->SetValue("10.0.0.7:4000");
  lobby_->invoke_operation("JoinRace", {});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].host);
  EXPECT_EQ(asked[0].address, "10.0.0.7");
  EXPECT_EQ(asked[0].port, 4000);
  EXPECT_EQ(asked[0].options.name, "Ann");
  EXPECT_EQ(asked[0].options.game_version, online::GameVersion());
  EXPECT_NE(asked[0].options.content_hash, 0u);
  EXPECT_EQ(online::Session::current()->lobby().players.size(), 4u);
  Frames(2);
  EXPECT_TRUE(Shown(Lobby::kPageLobby));
  EXPECT_EQ(store().get_string(PrefKeys::OnlineLastAddress), "10.0.0.7:4000");
  EXPECT_EQ(store().get_string(PrefKeys::OnlinePlayerName), "Ann");

  // A second press while the session runs opens nothing; leaving, then hosting does.
  lobby_->JoinRace();
  EXPECT_EQ(asked.size(), 1u);
  lobby_->invoke_operation("Leave", {});
  EXPECT_EQ(state_->leaves, 1);
  EXPECT_EQ(online::Session::current(), nullptr);
  Frames(2);
  EXPECT_TRUE(Shown(Lobby::kPageOnline));
  // Leave put the shared state into Failed. Without this reset the session opened next would look
  // broken from its first frame.
  state_->phase = Phase::Lobby;
  lobby_->invoke_operation("HostRace", {});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].host);
  // Hosting uses 27960 although the address field still says port 4000: the typed port matters for
  // joining only.
  EXPECT_EQ(asked[1].port, 27960);
}

TEST_F(LobbyTest, FieldsComeBackFromTheStore) {
  store().set_string(PrefKeys::OnlinePlayerName, "Bob");
  store().set_string(PrefKeys::OnlineLastAddress, "192.168.1.20");
  Start();
  EXPECT_EQ(lobby_->nameField->value, "Bob");
  EXPECT_EQ(lobby_->addressField->value, "192.168.1.20");
}

TEST_F(LobbyTest, WhatKeepsThePlayerOnTheOnlinePageIsShown) {
  int opened = 0;
  Lobby::openSession = [&](const Lobby::OpenRequest&, std::string& error) -> std::unique_ptr<online::Session> {
    ++opened;
    error = "online: port 27960: the port is in use";
    return nullptr;
  };
  Start();
  struct Case {
    const char* name;
    const char* address;
    bool host;
    const char* shown;
    int opened;
  };
  // The opened column is a running total over the cases. It stays 0 for the blank name and the bad
  // port, which are refused before the opener is reached, and becomes 1 when the opener itself
  // fails and its error text is shown unchanged.
  const Case cases[] = {
      {"   ", "127.0.0.1", true, "Type your name first.", 0},
      {"Ann", "host:99999", false, "online: 'host:99999': the port must be 1 … 65535", 0},
      {"Ann", "127.0.0.1", true, "online: port 27960: the port is in use", 1},
  };
  for (const Case& c : cases) {
    lobby_->nameField->SetValue(c.name);
    lobby_->addressField->SetValue(c.address);
    c.host ? lobby_->HostRace() : lobby_->JoinRace();
    EXPECT_EQ(lobby_->txt_OnlineMessage->text, c.shown) << c.name << " " << c.address;
    EXPECT_EQ(opened, c.opened) << c.address;
    EXPECT_EQ(online::Session::current(), nullptr);
    Frames(2);
    EXPECT_TRUE(Shown(Lobby::kPageOnline));
  }
}

TEST_F(LobbyTest, RowsFollowTheLobbyView) {
  // Seats 0 and 2 are taken and seat 1 stays free, so a row that followed the order of arrival
  // instead of the slot would show up. Slot 2 is this machine, which decides the highlighted row
  // and the label of the ready button.
  Seat(0, "Ann", 1, false);
  Seat(2, "Bob", 0, true);
  state_->slot = 2;
  state_->host = false;
  WithSession();
  Start();
  EXPECT_TRUE(Shown(Lobby::kPageLobby)) << "a running session opens the lobby page";
  EXPECT_EQ(Row(0).txt_Name->text, "Ann");
  EXPECT_EQ(Row(0).txt_Car->text, "Car 02");
  EXPECT_EQ(Row(0).txt_Host->text, "HOST");
  EXPECT_EQ(Row(0).txt_Ready->text, "not ready");
  EXPECT_EQ(Row(1).txt_Name->text, "Free seat");
  EXPECT_EQ(Row(1).txt_Car->text, "");
  EXPECT_EQ(Row(2).txt_Name->text, "Bob");
  EXPECT_EQ(Row(2).txt_Ready->text, "READY");
  EXPECT_EQ(Row(2).txt_Ready->color, Row(2).readyColor);
  EXPECT_EQ(Row(0).txt_Ready->color, Row(0).notReadyColor);
  EXPECT_EQ(Row(2).txt_Host->text, "");
  EXPECT_EQ(Row(2).img_Back->color, Row(2).localColor) << "this machine's row stands out";
  EXPECT_EQ(Row(0).img_Back->color, Row(0).otherColor);
  EXPECT_EQ(lobby_->txt_Status->text, "Waiting for players…");
  EXPECT_EQ(lobby_->txt_ReadyLabel->text, "Cancel ready") << "Bob is ready: the button takes it back";

  // Bob leaves seat 2, Cleo takes seat 3, Ann is ready: the next frame shows it.
  state_->view.players[2].present = false;
  Seat(3, "Cleo", 7, true);
  state_->view.players[0].ready = true;
  state_->status = "Everyone is ready.";
  Frames(1);
  EXPECT_EQ(Row(0).txt_Ready->text, "READY");
  // Bob's name is still stored in the entry. Clearing the present flag alone has to be enough for
  // the row to read as free.
  EXPECT_EQ(Row(2).txt_Name->text, "Free seat");
  EXPECT_EQ(Row(3).txt_Name->text, "Cleo");
  // Car 7 is past the four cars in the list, so the text falls back to the number counted from 1,
  // which gives 8.
  EXPECT_EQ(Row(3).txt_Car->text, "Car 8") << "a car outside the list is named by number";
  EXPECT_EQ(lobby_->txt_Status->text, "Everyone is ready.");
  EXPECT_GT(state_->pumps, 0);
}

TEST_F(LobbyTest, TrackAndLapsAreTheHostsToChange) {
  // Both roles run in the same world with fresh state. In the second round the lobby has already
  // started, so it has to pick up the replaced session while running.
  for (bool host : {false, true}) {
    SCOPED_TRACE(host ? "host" : "client");
    online::Session::set_current(nullptr);
    *state_ = FakeState{};
    state_->host = host;
    state_->view.track_scene = "Track_03";
    state_->view.laps = 9;
    Seat(0, "Ann", 0, false);
    WithSession();
    Start();
    Frames(1);
    EXPECT_TRUE(AllActive(lobby_->hostOnly, host));
    EXPECT_TRUE(AllActive(lobby_->roomControls, true));
    EXPECT_EQ(lobby_->txt_Track->text, "Harbour Streets") << "everyone sees the host's choice";
    EXPECT_EQ(lobby_->img_Track->sprite, "pictures/tracks/Track_03.png");
    EXPECT_EQ(lobby_->txt_Laps->text, "9");

    // From "Track_03", the last of three, the next is "Track_01". With 9 laps, MoreLaps sends
    // nothing and FewerLaps sends 8. A client's presses send nothing at all, even when invoked
    // directly and not through the hidden buttons.
    lobby_->invoke_operation("NextTrack", {});  // wraps round to the first
    lobby_->invoke_operation("MoreLaps", {});   // 9 is the most
    lobby_->invoke_operation("FewerLaps", {});
    EXPECT_EQ(state_->tracks, host ? std::vector<std::string>{"Track_01"} : std::vector<std::string>{});
    EXPECT_EQ(state_->laps, host ? std::vector<int>{8} : std::vector<int>{});
    state_->view.laps = 1;
    lobby_->FewerLaps();
    // The host's list still holds just the 8 from before, so the press at 1 lap added no request.
    EXPECT_EQ(state_->laps.size(), host ? 1u : 0u) << "1 is the fewest";
  }
}

TEST_F(LobbyTest, AnUnknownTrackShowsItsSceneName) {
  state_->view.track_scene = "Track_Custom";
  WithSession();
  Start();
  EXPECT_EQ(lobby_->txt_Track->text, "Track_Custom");
  EXPECT_EQ(lobby_->img_Track->sprite, "");
  // The current scene is not in the list, so there is no position to step from, and the next track
  // is the first entry.
  lobby_->NextTrack();
  EXPECT_EQ(state_->tracks, std::vector<std::string>{"Track_01"});
}

TEST_F(LobbyTest, StartReactsOnlyWhenTheSessionCanStart) {
  Seat(0, "Ann", 0, true);
  Seat(1, "Bob", 0, false);
  WithSession();
  Start();
  EXPECT_FALSE(lobby_->btn_Start->interactable);
  lobby_->invoke_operation("StartRace", {});
  // The fake would have counted a refused start as well, so the 0 shows that the lobby checks
  // can_start before it asks.
  EXPECT_EQ(state_->starts, 0);
  state_->can_start = true;
  Frames(1);
  EXPECT_TRUE(lobby_->btn_Start->interactable);
  lobby_->StartRace();
  EXPECT_EQ(state_->starts, 1);
}

TEST_F(LobbyTest, ReadyAndCarGoToTheSession) {
  store().set_int(PrefKeys::PlayerUnlockStatus(1), 0);
  store().set_int(PrefKeys::PlayerUnlockStatus(2), 1);  // owned: cars 0 and 2
  Seat(0, "Ann", 0, false);
  WithSession();
  Start();
  EXPECT_EQ(lobby_->txt_ReadyLabel->text, "Ready");
  lobby_->invoke_operation("ToggleReady", {});
  // The fake leaves the view alone, so the test plays the host's answer here. The second press
  // reads the ready flag from the view and therefore sends false.
  state_->view.players[0].ready = true;
  lobby_->ToggleReady();
  EXPECT_EQ(state_->readies, (std::vector<bool>{true, false}));

  lobby_->invoke_operation("NextCar", {});
  EXPECT_EQ(lobby_->txt_Car->text, "Car 03") << "car 1 is not owned";
  lobby_->NextCar();
  lobby_->LastCar();
  // The first press skips car 1 and picks 2, the second passes car 3, which has no unlock stored,
  // and wraps to 0, and LastCar wraps back to 2. The seat still says car 0 throughout, so the
  // steps follow the lobby's own choice.
  EXPECT_EQ(state_->cars, (std::vector<int>{2, 0, 2}));
}

TEST_F(LobbyTest, LoadingStoresTheOnlineModeAndLoadsTheTrack) {
  Seat(0, "Ann", 0, true);
  Seat(1, "Bob", 0, true);
  WithSession();
  Start();
  // The phase alone starts the load, and the scene comes from the race setup and not from the
  // lobby view, whose track is left unset here.
  state_->phase = Phase::Loading;
  state_->setup.track_scene = "Track_02";
  Frames(1);
  EXPECT_EQ(store().get_string(PrefKeys::Which_GameMode), GameMode::OnlineMultiPlayer);
  // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
  // the rest of the text open.
  EXPECT_EQ(lobby_->txt_Loading->text.rfind("Loading ", 0), 0u) << lobby_->txt_Loading->text;
  EXPECT_TRUE(Shown(Lobby::kPageLoading));
  Frames(10);
  EXPECT_FALSE(lobby_) << "the track replaced the lobby scene";
  EXPECT_EQ(world_->scenes().active_scene_name(), "Track_02");
  ASSERT_NE(online::Session::current(), nullptr) << "the session lives on into the race";
  // Destroying the lobby along with its scene must not end the session, because the race still
  // needs it.
  EXPECT_EQ(state_->leaves, 0);
}

TEST_F(LobbyTest, ATrackMissingHereLeavesTheSession) {
  WithSession();
  Start();
  state_->phase = Phase::Loading;
  // "Track_09" is not in the build list, so the load cannot go ahead. The lobby has to leave and
  // explain why, instead of waiting on the loading page.
  state_->setup.track_scene = "Track_09";
  Frames(3);
  EXPECT_EQ(state_->leaves, 1);
  EXPECT_EQ(online::Session::current(), nullptr);
  EXPECT_TRUE(Shown(Lobby::kPageOnline));
  EXPECT_EQ(lobby_->txt_OnlineMessage->text, "The race's track \"Track_09\" is not installed here.");
  EXPECT_EQ(world_->scenes().active_scene_name(), "Vexo_Lobby");
}

// While joining, the focus waits on Leave; once the host answers it moves to Ready, so that the
// player's next press is not a leave. A focus the player moved stays where they put it.
TEST_F(LobbyTest, JoiningFocusesReadyOnceTheHostAnswers) {
  state_->phase = Phase::Connecting;
  state_->host = false;
  state_->slot = 1;
  WithSession();
  Start();
  Frames(2);
  ASSERT_NE(events_->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(events_->currentSelectedGameObject()->name, "btn_Leave");
  state_->phase = Phase::Lobby;
  Seat(0, "Ann", 0, false);
  Seat(1, "Bob", 0, false);
  Frames(1);
  EXPECT_EQ(events_->currentSelectedGameObject()->name, "btn_Ready");
  events_->SetSelectedGameObject(&lobby_->btn_Leave->game_object());
  // The phase has not changed since the host's answer, so further frames must not pull the focus
  // back to Ready.
  Frames(2);
  EXPECT_EQ(events_->currentSelectedGameObject()->name, "btn_Leave") << "the player's own choice";
}

// A refusal while joining, and the host going while in the lobby (with the focus on Ready).
TEST_F(LobbyTest, AFailureShowsAsIsAndBackClosesTheSession) {
  struct Case {
    Phase before;
    const char* why;
  };
  const Case cases[] = {{Phase::Connecting, "Refused: the host runs another version of the game (1.4.0)."},
                        {Phase::Lobby, "The host closed the lobby."}};
  // The lobby starts once, without a session. Each round then installs a new one, which the
  // running lobby has to notice and open the room page for.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    *state_ = FakeState{};
    state_->phase = c.before;
    state_->host = false;
    state_->slot = 1;
    state_->status = "Connecting to 10.0.0.7:27960…";
    Seat(0, "Ann", 0, false);
    WithSession();
    Frames(3);
    EXPECT_TRUE(Shown(Lobby::kPageLobby));
    // Ann is already seated in both rounds, so it is the phase and not the view that hides the
    // controls while connecting.
    EXPECT_TRUE(AllActive(lobby_->roomControls, c.before == Phase::Lobby)) << "nothing to choose before the host answers";
    ASSERT_NE(events_->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(events_->currentSelectedGameObject()->name, c.before == Phase::Lobby ? "btn_Ready" : "btn_Leave");

    state_->phase = Phase::Failed;
    state_->status = c.why;
    Frames(1);
    EXPECT_EQ(lobby_->txt_Status->text, c.why);
    EXPECT_EQ(lobby_->txt_LeaveLabel->text, "Back");
    EXPECT_TRUE(AllActive(lobby_->roomControls, false));
    if (c.before == Phase::Lobby) {
      ASSERT_NE(events_->currentSelectedGameObject(), nullptr);
      EXPECT_EQ(events_->currentSelectedGameObject()->name, "btn_Leave") << "the focus leaves the hidden Ready";
    }
    lobby_->Leave();
    EXPECT_EQ(online::Session::current(), nullptr);
    Frames(2);
    EXPECT_TRUE(Shown(Lobby::kPageOnline));
    // The session is already gone at this point, so the reason has to be carried over to the
    // online page's own message when leaving.
    EXPECT_EQ(lobby_->txt_OnlineMessage->text, c.why) << "still readable on the online page";
  }
}

TEST_F(LobbyTest, BackToTheMenuEndsTheSessionAndOpensTheHub) {
  // Stored as 1 beforehand so that the 0 read later proves that going back wrote it.
  store().set_int(PrefKeys::WeAreOnTrack, 1);
  WithSession();
  Start();
  lobby_->invoke_operation("BackToMenu", {});
  EXPECT_EQ(state_->leaves, 1);
  EXPECT_EQ(online::Session::current(), nullptr);
  EXPECT_EQ(store().get_int(PrefKeys::WeAreOnTrack), 0);
  Frames(4);
  EXPECT_EQ(world_->scenes().active_scene_name(), "Menu");
}

TEST_F(LobbyTest, BackFromARaceMeetsInTheLobbyAgain) {
  Seat(0, "Ann", 3, true);
  // A session in the Finished phase is what the lobby meets after a race. It must call
  // back_to_lobby exactly once, and the fake then clears Ann's ready flag while her car 3 stays in
  // the seat.
  state_->phase = Phase::Finished;
  WithSession();
  Start();
  EXPECT_EQ(state_->back_to_lobby, 1);
  EXPECT_TRUE(Shown(Lobby::kPageLobby));
  EXPECT_EQ(Row(0).txt_Ready->text, "not ready");
  EXPECT_EQ(lobby_->LocalCar(), 3) << "the car raced stays chosen";
}

}  // namespace
