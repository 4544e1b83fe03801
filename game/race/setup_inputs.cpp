// SetupInputs: the page itself (bindings shown, controller types, messages) and the start of
// a capture. The captures are in setup_inputs_keyboard.cpp and setup_inputs_pad.cpp.
#include "game/race/setup_inputs.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_COMPONENT(SetupInputs)

namespace {

constexpr std::string_view kEventSystemName = "EventSystem";
constexpr std::string_view kChooserPrefix = "Btn_Choose_Controller_J";
constexpr std::string_view kChooserText = "txt";
constexpr const char* kAwaiting = "press key";
/// What a label shows for an action bound to nothing.
constexpr const char* kUnbound = "-";

// A StoreError becomes an empty string, which ShowBindings shows as "-", so one bad entry does not
// stop the other bindings from loading.
std::string read_binding(engine::Store& store, const std::string& key) {
  try {
    return store.get_string(key);
  } catch (const engine::StoreError& e) {
    engine::log::warning("SetupInputs: binding " + key + " is unreadable (" + e.what() + "); it shows as unbound");
    return {};
  }
}

// A null label is skipped, so callers can pass optional widgets without testing them first.
void set_text(engine::Text* text, std::string_view value) {
  if (text) text->text = std::string(value);
}

}  // namespace

// Both values are saved before they are changed. With no event system events_ stays empty, and the
// destructor then restores nothing.
SetupInputs::EventSystemHold::EventSystemHold(engine::EventSystem* events) : events_(events) {
  if (!events) return;
  navigation_ = events->sendNavigationEvents;
  cancel_ = events->cancelButton;
  events->sendNavigationEvents = false;
  // Pages go back on the cancel input even without navigation events: blank it, so Escape
  // and the pad's east button can be captured (or cancel the capture) without leaving.
  events->cancelButton.clear();
}

SetupInputs::EventSystemHold::~EventSystemHold() {
  // The reference is resolved again because the event system may have gone while the capture ran;
  // there is then nothing to give back.
  if (engine::EventSystem* events = events_.get()) {
    events->sendNavigationEvents = navigation_;
    events->cancelButton = cancel_;
  }
}

void SetupInputs::on_start() {
  // An event system set in the scene wins; the lookup by name is only the fallback.
  if (!eventSystem) {
    if (engine::GameObject* o = world().find(kEventSystemName)) eventSystem = o->get_component<engine::EventSystem>();
    if (!eventSystem)
      engine::log::debug("SetupInputs on '" + game_object().name + "': no event system on a scene object '" +
                         std::string(kEventSystemName) + "'; keys keep navigating while a new input is awaited");
  }
  for (int p = 1; p <= kPlayers; ++p) {
    if (static_cast<int>(ListOfVisualizationObjects.size()) < p) {
      engine::log::error("SetupInputs on '" + game_object().name + "': field 'ListOfVisualizationObjects' has " +
                         std::to_string(ListOfVisualizationObjects.size()) +
                         " entries, one per player is needed; the missing players' bindings are not shown");
      break;
    }
  }
  // This must come before the bindings are read below, or a first run would show actions as
  // unbound.
  DefaultInputs::EnsureDefaultBindings(world().store(), defaultInputsValues.get());
  // The types are reset whatever the scene holds, and before the refresh, which picks each
  // player's list by type.
  s_ControllerType = std::string(kKeyboard);
  s_ControllerTypeP2 = std::string(kKeyboard);
  InitWhenButtonInputsIsPressed();
  // Recording this frame keeps the first on_update from taking the start for a gap and refreshing
  // again.
  lastUpdateFrame_ = world().frame_count();
}

// With 40 as the last frame, an update in frame 41 does nothing more, while one in frame 55
// refreshes the page, which also ends any capture left from before.
void SetupInputs::on_update() {
  const uint64_t frame = world().frame_count();
  // A gap in the frames: the page was hidden and is shown again (its opener may not have
  // asked for a refresh), so the bindings may have changed elsewhere.
  if (lastUpdateFrame_ != 0 && frame > lastUpdateFrame_ + 1) InitWhenButtonInputsIsPressed();
  lastUpdateFrame_ = frame;
}

// Fills 2 players × 9 actions × 2 devices = 36 entries. The position in PrefKeys::BindingActions
// is the action number used everywhere on the page, so widgets and lists must keep that order.
void SetupInputs::LoadBindings() {
  engine::Store& store = world().store();
  ListOfInputs.resize(kPlayers);
  for (int p = 1; p <= kPlayers; ++p) {
    _ListOfInputs& l = ListOfInputs[static_cast<size_t>(p - 1)];
    l.Desktop.assign(kActions, {});
    l.Gamepad.assign(kActions, {});
    for (int a = 0; a < kActions; ++a) {
      const std::string_view action = PrefKeys::BindingActions[static_cast<size_t>(a)];
      l.Desktop[static_cast<size_t>(a)] = read_binding(store, PrefKeys::BindingDesktop(p, action));
      l.Gamepad[static_cast<size_t>(a)] = read_binding(store, PrefKeys::BindingPad(p, action));
    }
  }
}

// Players count from 1 and the list from 0: with a single entry, player 2 gets nullptr. The
// pointer is valid only until the list is resized.
SetupInputs::_ListOfVisualizationObjects* SetupInputs::Widgets(int player) {
  if (player < 1 || player > static_cast<int>(ListOfVisualizationObjects.size())) return nullptr;
  return &ListOfVisualizationObjects[static_cast<size_t>(player - 1)];
}

// Stops at the shorter of the label and binding lists, so a page with fewer labels shows what it
// can. Widgets also rejects players below 1, which keeps the index into ListOfInputs in range.
void SetupInputs::ShowBindings(int player) {
  _ListOfVisualizationObjects* w = Widgets(player);
  if (!w || static_cast<int>(ListOfInputs.size()) < player) return;
  const _ListOfInputs& l = ListOfInputs[static_cast<size_t>(player - 1)];
  const std::vector<std::string>& list = TypeOf(player) == kGamepad ? l.Gamepad : l.Desktop;
  for (size_t a = 0; a < w->InputNames.size() && a < list.size(); ++a)
    set_text(w->InputNames[a].get(), list[a].empty() ? kUnbound : list[a]);
}

void SetupInputs::ShowAllBindings() {
  for (int p = 1; p <= kPlayers; ++p) ShowBindings(p);
}

// A null target switches every shadow off. A target of player 2, action 3 leaves only
// ListOfVisualizationObjects[1].Shadow[3] on.
void SetupInputs::ShowShadow(const Target* target) {
  for (int p = 1; p <= kPlayers; ++p) {
    _ListOfVisualizationObjects* w = Widgets(p);
    if (!w) continue;
    for (size_t a = 0; a < w->Shadow.size(); ++a)
      if (engine::GameObject* shadow = w->Shadow[a].get())
        shadow->set_active(target && target->player == p && static_cast<size_t>(target->action) == a);
  }
}

void SetupInputs::ShowMessage(int player, const std::string& message) {
  _ListOfVisualizationObjects* w = Widgets(player);
  if (!w || !w->Info) return;
  engine::Ref<engine::Text> info = w->Info;
  // The lambda captures nothing and takes its arguments by value, so they live in the sequence's
  // own frame. The wait outlasts this call, and captured variables or a reference to the message
  // could dangle by then.
  auto show = [](engine::Ref<engine::Text> text, std::string m) -> engine::Sequence {
    set_text(text.get(), m);
    co_await engine::WaitForSeconds{kMessageSeconds};
    set_text(text.get(), "");
  };
  // Same name per player: a new message stops the running one (and its clearing).
  start_sequence("Info_J" + std::to_string(player), show(info, message));
}

// The capture must end before the reload, so that no "press key" label or shadow survives it. A
// missing chooser button or "txt" child is skipped.
void SetupInputs::InitWhenButtonInputsIsPressed() {
  StopAllCoroutine();
  LoadBindings();
  for (int p = 1; p <= kPlayers; ++p)
    if (engine::GameObject* chooser = world().find(std::string(kChooserPrefix) + std::to_string(p)))
      if (engine::GameObject* txt = chooser->find_child(kChooserText))
        set_text(txt->get_component<engine::Text>(), TypeOf(p));
  ShowAllBindings();
}

// The names must match those given to start_sequence in ChangeInput and ShowMessage, or a sequence
// would keep running.
void SetupInputs::StopAllCoroutine() {
  stop_sequence("New_Input_Keyboard");
  stop_sequence("New_Input_Gamepad");
  stop_sequence("Info_J1");
  stop_sequence("Info_J2");
  EndCapture();
  // A stopped message sequence never reaches its own clearing step, so the texts are emptied here.
  for (int p = 1; p <= kPlayers; ++p)
    if (_ListOfVisualizationObjects* w = Widgets(p)) set_text(w->Info.get(), "");
  ShowAllBindings();
}

// If capture 4 is stopped and capture 5 starts, the guard of 4 may be destroyed later; 4 differs
// from 5, so the new capture keeps its hold and its waiting flag.
void SetupInputs::ReleaseCapture(uint64_t id) {
  if (id != captureId_) return;
  hold_.hold.reset();
  b_WaitForInputs = false;
}

// Does not stop the sequence itself: callers stop it first, or the capture calls this as its last
// step. The guard's later ReleaseCapture with the same id then finds an empty hold and changes
// nothing.
void SetupInputs::EndCapture() {
  hold_.hold.reset();
  b_WaitForInputs = false;
  target_ = {};
  s_currentButtonToModify.clear();
  m_Text = nullptr;
  ShowShadow(nullptr);
}

void SetupInputs::ControllerType(int PlayerNumber) {
  if (PlayerNumber != 0 && PlayerNumber != 1) {
    engine::log::error("SetupInputs on '" + game_object().name + "': ControllerType(" + std::to_string(PlayerNumber) +
                       "): the player is 0 or 1; nothing changes");
    return;
  }
  int pads = 0;
  for (int pad = 1; pad <= engine::kMaxPads; ++pad) pads += world().input().pad_connected(pad) ? 1 : 0;
  // With one pad connected, player 0 passes (1 < 1 is false) and player 1 is turned away (1 < 2).
  if (pads < PlayerNumber + 1) return;  // player 2's pad is the second one
  // A running capture listens to the device of the old type, so it has to end before the type
  // flips.
  StopAllCoroutine();
  std::string& type = PlayerNumber == 0 ? s_ControllerType : s_ControllerTypeP2;
  type = std::string(type == kGamepad ? kKeyboard : kGamepad);
  const int player = PlayerNumber + 1;
  if (engine::GameObject* chooser = world().find(std::string(kChooserPrefix) + std::to_string(player)))
    if (engine::GameObject* txt = chooser->find_child(kChooserText))
      set_text(txt->get_component<engine::Text>(), type);
  // StopAllCoroutine drew the labels for the old type; this draws them again from the other list.
  ShowBindings(player);
}

// "Btn_Left_J1" has 11 characters: the last gives player 1, the 6 after "Btn_" are "Left_J", and
// without "_J" the action is "Left", so out becomes {1, 0}. The action must match an entry of
// BindingActions exactly, and out is written only on success.
bool SetupInputs::ParseButtonName(std::string_view name, Target& out) {
  constexpr std::string_view kPrefix = "Btn_";
  constexpr std::string_view kPlayer = "_J";
  // The shortest accepted length is 8: 4 for "Btn_", one for the action, 2 for "_J" and one for
  // the digit. This also keeps back() and the unsigned subtraction below valid.
  if (name.size() < kPrefix.size() + kPlayer.size() + 2 || name.substr(0, kPrefix.size()) != kPrefix) return false;
  const char digit = name.back();
  if (digit != '1' && digit != '2') return false;
  const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  if (middle.size() < kPlayer.size() || middle.substr(middle.size() - kPlayer.size()) != kPlayer) return false;
  const std::string_view action = middle.substr(0, middle.size() - kPlayer.size());
  for (size_t a = 0; a < PrefKeys::BindingActions.size(); ++a)
    if (PrefKeys::BindingActions[a] == action) {
      out = {digit - '0', static_cast<int>(a)};
      return true;
    }
  return false;
}

// The name and the label are checked before anything is stopped, so a bad call leaves a running
// capture as it was.
void SetupInputs::ChangeInput(const std::string& buttonName) {
  Target target;
  if (!ParseButtonName(buttonName, target)) {
    engine::log::error("SetupInputs on '" + game_object().name + "': ChangeInput(\"" + buttonName +
                       "\"): not an action button name (\"Btn_<Action>_J1\" or \"_J2\"); nothing is rebound");
    return;
  }
  _ListOfVisualizationObjects* w = Widgets(target.player);
  if (!w || static_cast<int>(w->InputNames.size()) <= target.action || !w->InputNames[target.action]) {
    engine::log::error("SetupInputs on '" + game_object().name + "': field 'ListOfVisualizationObjects[" +
                       std::to_string(target.player - 1) + "].InputNames' has no label for \"" + buttonName +
                       "\"; nothing is rebound");
    return;
  }
  // One capture at a time: a new choice ends the running one and restores every label.
  stop_sequence("New_Input_Keyboard");
  stop_sequence("New_Input_Gamepad");
  // The old hold must be gone before a new one is made. Otherwise the new one would save the
  // switched-off navigation and blank cancel input as the originals and restore those at the end.
  EndCapture();
  ShowAllBindings();

  // The capture sequences copy target_ and captureId_ when they begin, so both are set before
  // start_sequence.
  target_ = target;
  s_currentButtonToModify = buttonName;
  m_Text = w->InputNames[target.action];
  b_WaitForInputs = true;
  hold_.hold = std::make_unique<EventSystemHold>(eventSystem.get());
  ++captureId_;
  set_text(m_Text.get(), kAwaiting);
  ShowShadow(&target_);
  if (TypeOf(target.player) == kGamepad)
    start_sequence("New_Input_Gamepad", New_Input_Gamepad());
  else
    start_sequence("New_Input_Keyboard", New_Input_Keyboard());
}

// Writes the store first and the lists after it, so an exception from the transaction leaves
// ListOfInputs unchanged. The final ShowBindings replaces "press key" with the new value.
void SetupInputs::StoreBinding(const Target& target, bool pad, const std::string& value, bool isAxis) {
  engine::Store& store = world().store();
  if (static_cast<int>(ListOfInputs.size()) < target.player) LoadBindings();
  _ListOfInputs& l = ListOfInputs[static_cast<size_t>(target.player - 1)];
  std::vector<std::string>& list = pad ? l.Gamepad : l.Desktop;
  list.resize(kActions);
  // One axis serves both steering directions: Left and Right change together or not at all.
  const bool steering = target.action == 0 || target.action == 1;
  store.transaction([&] {
    const auto key = [&](int a) {
      const std::string_view action = PrefKeys::BindingActions[static_cast<size_t>(a)];
      return pad ? PrefKeys::BindingPad(target.player, action) : PrefKeys::BindingDesktop(target.player, action);
    };
    store.set_string(key(target.action), value);
    // 1 - action swaps the two directions: an axis chosen for Right (1) is also written for Left
    // (0). A pad button changes only the chosen direction.
    if (pad && isAxis && steering) store.set_string(key(1 - target.action), value);
  });
  list[static_cast<size_t>(target.action)] = value;
  if (pad && isAxis && steering) list[static_cast<size_t>(1 - target.action)] = value;
  ShowBindings(target.player);
}

// The writers change only the store, so the reload is needed to bring ListOfInputs and the labels
// up to date.
void SetupInputs::DefaultInputsParameters() {
  DefaultInputs::DefaultInputsParameters(world().store(), defaultInputsValues.get());
  InitWhenButtonInputsIsPressed();
}

// The asset is dereferenced below, so it must be set; DefaultInputsParameters passes the pointer
// on instead.
void SetupInputs::InputsData() {
  if (!defaultInputsValues) {
    engine::log::error("SetupInputs on '" + game_object().name +
                       "': InputsData: field 'defaultInputsValues' is not set; nothing is written");
    return;
  }
  DefaultInputs::InputsData(world().store(), *defaultInputsValues.get());
  InitWhenButtonInputsIsPressed();
}

void SetupInputs::InputsNoData() {
  DefaultInputs::InputsNoData(world().store());
  InitWhenButtonInputsIsPressed();
}
