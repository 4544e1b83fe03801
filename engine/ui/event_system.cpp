/*
 * Turns key, pad and pointer input into calls on UiEventHandler components. on_update makes at
 * most one navigation move, looks for submit and cancel if no move was sent, then replays the
 * pointer events in order. Navigation and presses both change the selection through
 * SetSelectedGameObject. Hover and press state lives in pointers_ between frames, where is_hovered
 * and is_pressed read it. Handlers run in the middle of these steps, so hover, press and repeat
 * state is stored before they are told.
 */
#include "engine/ui/event_system.h"

#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/input/pad_control.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

VEXO_REGISTER_COMPONENT(EventSystem)

namespace {

constexpr float kMoveThreshold = 0.5f;

// The handlers of an object, taken before any of them runs (a handler may add or
// destroy components); each is told only while it is still active and enabled.
std::vector<Component*> handlers_of(const GameObject& o) {
  std::vector<Component*> out;
  for (auto& c : o.components())
    if (dynamic_cast<UiEventHandler*>(c.get())) out.push_back(c.get());
  return out;
}

// The object is checked once but each component just before its call, so a handler that disables a
// later one silences it. A null object is accepted, which lets callers pass an empty selection or
// target.
template <class F>
void send(GameObject* o, F f) {
  if (!o || !o->active_in_hierarchy() || o->is_destroyed()) return;
  for (Component* c : handlers_of(*o))
    if (c->is_active_and_enabled()) f(*dynamic_cast<UiEventHandler*>(c));
}

bool has_handler(const GameObject& o) {
  for (auto& c : o.components())
    if (c->is_active_and_enabled() && dynamic_cast<UiEventHandler*>(c.get())) return true;
  return false;
}

GameObject* handler_object(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    if (has_handler(*o)) return o;
  return nullptr;
}

Selectable* widget_of(const GameObject* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->is_active_and_enabled()) return s;
  return nullptr;
}

// Pad axis names read by the built-in axes, built once (reading by name does not allocate).
struct PadAxisNames {
  std::array<std::string, kMaxPads> stick_x, stick_y, dpad_x, dpad_y;
  PadAxisNames() {
    for (int p = 1; p <= kMaxPads; ++p) {
      stick_x[p - 1] = pad_axis_name(p, 1);
      stick_y[p - 1] = pad_axis_name(p, 2);
      dpad_x[p - 1] = pad_axis_name(p, 7);
      dpad_y[p - 1] = pad_axis_name(p, 8);
    }
  }
};
const PadAxisNames& pad_axes() {
  static const PadAxisNames names;
  return names;
}

// Keeps the value pushed furthest from 0.
void strongest(float& best, float v) {
  if (std::fabs(v) > std::fabs(best)) best = v;
}

}  // namespace

EventSystem* EventSystem::current(const World& world) {
  for (auto& o : world.objects()) {
    if (!o->active_in_hierarchy() || o->is_destroyed()) continue;
    for (auto& c : o->components())
      if (auto* es = dynamic_cast<EventSystem*>(c.get()); es && es->is_active_and_enabled()) return es;
  }
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  // Handlers run inside this call, and a nested change would mix its announcements with the ones
  // still going out.
  if (selecting_) {
    log::error("EventSystem: the selection cannot change while a selection change is being announced");
    return;
  }
  GameObject* old = selected_.get();
  if (old == object) return;
  selecting_ = true;
  UiEventData e;
  send(old, [&](UiEventHandler& h) { h.on_deselect(e); });
  // Set between the two announcements: on_deselect handlers still see the old object as selected,
  // on_select handlers the new one.
  selected_ = object;
  send(object, [&](UiEventHandler& h) { h.on_select(e); });
  selecting_ = false;
}

bool EventSystem::is_hovered(const GameObject& object) const {
  for (const PointerState& p : pointers_)
    for (const Ref<GameObject>& h : p.hover)
      if (h.get() == &object) return true;
  return false;
}

bool EventSystem::is_pressed(const GameObject& object) const {
  for (const PointerState& p : pointers_)
    if (p.down && p.press.get() == &object) return true;
  return false;
}

bool EventSystem::input_down(std::string_view name) const {
  const Input& in = world().input();
  if (name == "Submit")
    return in.get_key_down(KeyCode::Return) || in.get_key_down(KeyCode::KeypadEnter) ||
           in.get_key_down(KeyCode::Space) || in.get_key_down(pad_button_key(0, 16));
  if (name == "Cancel") return in.get_key_down(KeyCode::Escape) || in.get_key_down(pad_button_key(0, 17));
  const KeyCode k = key_from_name(name);
  return k != KeyCode::None && in.get_key_down(k);
}

float EventSystem::input_axis(std::string_view name) const {
  const Input& in = world().input();
  // Opposite keys held together cancel to 0, which leaves a stick free to decide the axis.
  auto keys = [&](KeyCode minus, KeyCode plus) {
    return (in.get_key(plus) ? 1.0f : 0.0f) - (in.get_key(minus) ? 1.0f : 0.0f);
  };
  float v = 0.0f;
  if (name == "Horizontal") {
    strongest(v, keys(KeyCode::LeftArrow, KeyCode::RightArrow));
    strongest(v, keys(pad_button_key(0, 14), pad_button_key(0, 15)));
    for (int p = 0; p < kMaxPads; ++p) {
      strongest(v, in.get_axis_raw(pad_axes().stick_x[p]));
      strongest(v, in.get_axis_raw(pad_axes().dpad_x[p]));
    }
    return v;
  }
  if (name == "Vertical") {
    strongest(v, keys(KeyCode::DownArrow, KeyCode::UpArrow));
    strongest(v, keys(pad_button_key(0, 13), pad_button_key(0, 12)));
    for (int p = 0; p < kMaxPads; ++p) {
      strongest(v, -in.get_axis_raw(pad_axes().stick_y[p]));
      strongest(v, -in.get_axis_raw(pad_axes().dpad_y[p]));
    }
    return v;
  }
  if (parse_pad_control(name).kind == PadControl::Kind::Axis) return in.get_axis_raw(name);
  const KeyCode k = key_from_name(name);
  return k != KeyCode::None && in.get_key(k) ? 1.0f : 0.0f;
}

MoveDirection EventSystem::navigation_direction() const {
  const float h = input_axis(horizontalAxis);
  const float v = input_axis(verticalAxis);
  // Exactly 0.5 already counts as a push. With h = 0.6 and v = -0.6 the strict comparison below
  // fails, and the result is Down.
  if (std::fmax(std::fabs(h), std::fabs(v)) < kMoveThreshold) return MoveDirection::None;
  if (std::fabs(h) > std::fabs(v)) return h > 0.0f ? MoveDirection::Right : MoveDirection::Left;
  return v > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

void EventSystem::on_start() {
  if (firstSelected && !selected_) SetSelectedGameObject(firstSelected.get());
}

void EventSystem::on_update() {
  if (current(world()) != this) return;
  if (sendNavigationEvents) {
    if (!process_navigation()) process_submit_and_cancel();
  } else {
    // Forgetting the held direction makes it count as new once navigation events are turned on
    // again, so it moves at once.
    last_move_ = MoveDirection::None;
    consecutive_moves_ = 0;
  }
  const Vector2 screen = Screen::size();
  // Copied: a handler may feed the input (a test, a replay) while the events are walked.
  const std::vector<PointerEvent> events(world().input().pointer_events().begin(),
                                         world().input().pointer_events().end());
  for (const PointerEvent& e : events) process_pointer(e.phase, e.id, ui_point_from_window({e.x, e.y}, screen));
}

bool EventSystem::process_navigation() {
  const MoveDirection dir = navigation_direction();
  if (dir == MoveDirection::None) {
    last_move_ = MoveDirection::None;
    consecutive_moves_ = 0;
    return false;
  }
  const float now = world().time();
  const bool same = dir == last_move_ && consecutive_moves_ > 0;
  if (same) {
    // With repeatDelay 0.5 and 10 actions per second, a direction held from time 0 moves at about
    // 0, 0.5, 0.6 and 0.7, each wait counted from the frame of the last move. The floor of 0.001
    // turns a zero or negative rate into one move every 1000 seconds instead of dividing by zero.
    const float wait = consecutive_moves_ == 1 ? repeatDelay : 1.0f / std::fmax(inputActionsPerSecond, 1e-3f);
    // Returning false while waiting lets submit and cancel through in the frames between two
    // repeats.
    if (now < last_move_time_ + wait) return false;
  }
  consecutive_moves_ = same ? consecutive_moves_ + 1 : 1;
  last_move_ = dir;
  last_move_time_ = now;

  GameObject* sel = selected_.get();
  if (!sel || !sel->active_in_hierarchy()) return false;
  UiEventData e;
  e.move = dir;
  send(sel, [&](UiEventHandler& h) { h.on_move(e); });
  Selectable* widget = widget_of(sel);
  // use_move acts as well as answers: an open drop-down shifts its highlight and returns true, so
  // it must be called just once per move.
  if (widget && !widget->use_move(dir)) {
    // A hidden neighbour is passed over: the selection goes on to that neighbour's own neighbour in
    // the same direction, so hiding a button does not strand the focus in front of it.
    GameObject* next = widget->navigation.neighbour(dir);
    // The limit ends the search when hidden widgets name each other as neighbours; two of them
    // would otherwise loop forever. The selection then stays where it was.
    for (int hops = 0; next && hops < 32; ++hops) {
      if (next->is_destroyed()) break;
      if (next->active_in_hierarchy()) {
        SetSelectedGameObject(next);
        break;
      }
      const Selectable* hidden = next->get_component<Selectable>();
      next = hidden ? hidden->navigation.neighbour(dir) : nullptr;
    }
  }
  return true;
}

void EventSystem::process_submit_and_cancel() {
  GameObject* sel = selected_.get();
  if (!sel || !sel->active_in_hierarchy()) return;
  UiEventData e;
  if (input_down(submitButton)) send(sel, [&](UiEventHandler& h) { h.on_submit(e); });
  // The selection is read again because an on_submit handler may have changed it; cancel goes to
  // whatever is selected now.
  if (input_down(cancelButton)) send(selected_.get(), [&](UiEventHandler& h) { h.on_cancel(e); });
}

// The returned reference holds only until pointers_ grows or shrinks, so process_pointer fetches
// it again after set_hover has run handlers.
EventSystem::PointerState& EventSystem::pointer_state(PointerId id) {
  for (PointerState& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void EventSystem::set_hover(PointerState& p, GameObject* target, const UiEventData& e) {
  std::vector<Ref<GameObject>> next;
  // The chain includes the parents, so moving between two children of a panel sends an exit to one
  // and an enter to the other, and nothing to the panel.
  for (GameObject* o = target; o; o = o->parent()) next.push_back(o);
  auto contains = [](const std::vector<Ref<GameObject>>& chain, GameObject* o) {
    for (const Ref<GameObject>& r : chain)
      if (r.get() == o) return true;
    return false;
  };
  const std::vector<Ref<GameObject>> previous = std::move(p.hover);
  // Replaced before any handler runs, so is_hovered already answers for the new target during the
  // exits. From here on only the local chains are used, not p.
  p.hover = next;
  for (const Ref<GameObject>& r : previous)
    if (GameObject* o = r.get(); o && !contains(next, o)) send(o, [&](UiEventHandler& h) { h.on_pointer_exit(e); });
  for (const Ref<GameObject>& r : next)
    if (GameObject* o = r.get(); o && !contains(previous, o)) send(o, [&](UiEventHandler& h) { h.on_pointer_enter(e); });
}

void EventSystem::process_pointer(PointerPhase phase, PointerId id, Vector2 point) {
  UiEventData e;
  e.pointer = id;
  e.position = point;
  GameObject* hit = ui_raycast(world(), Screen::size(), point);
  GameObject* target = handler_object(hit);
  switch (phase) {
    case PointerPhase::Down: {
      set_hover(pointer_state(id), hit, e);
      PointerState& p = pointer_state(id);
      // Stored before the selection changes, so on_select and on_pointer_down handlers already
      // find is_pressed true for the target.
      p.down = true;
      p.press = target;
      if (Selectable* w = widget_of(target); w && w->is_interactable() && w->navigation.mode != NavigationMode::None)
        SetSelectedGameObject(target);
      send(target, [&](UiEventHandler& h) { h.on_pointer_down(e); });
      break;
    }
    case PointerPhase::Move: {
      set_hover(pointer_state(id), hit, e);
      PointerState& p = pointer_state(id);
      if (p.down) send(p.press.get(), [&](UiEventHandler& h) { h.on_drag(e); });
      break;
    }
    case PointerPhase::Up: {
      PointerState& p = pointer_state(id);
      GameObject* pressed = p.press.get();
      // Cleared before the handlers run, so this pointer no longer counts in is_pressed during
      // on_pointer_up and on_pointer_click.
      p.down = false;
      p.press = nullptr;
      send(pressed, [&](UiEventHandler& h) { h.on_pointer_up(e); });
      if (pressed && pressed == target) send(pressed, [&](UiEventHandler& h) { h.on_pointer_click(e); });
      // A lifted finger first leaves its whole hover chain and then loses its entry; set_hover
      // needs that entry, so the order matters. The mouse goes on hovering after a release and
      // keeps its entry.
      if (id != kMousePointer) {
        set_hover(pointer_state(id), nullptr, e);
        std::erase_if(pointers_, [id](const PointerState& s) { return s.id == id; });
      } else {
        set_hover(pointer_state(id), hit, e);
      }
      break;
    }
  }
}

}  // namespace engine
