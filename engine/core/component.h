#pragma once
// Components: the behaviour attached to scene objects. A component type is a
// class deriving from engine::Component that opens with VEXO_COMPONENT(Type),
// lists its designer fields in `fields()` and, optionally, the operations
// that scene data (buttons, delayed calls, sequences by name) may call in
// `operations()`:
//
//   class Countdown : public engine::Component {
//     VEXO_COMPONENT(Countdown)
//    public:
//     bool b_ActivateCountdown = false;
//     template <class V> void fields(V& v) { v("b_ActivateCountdown", b_ActivateCountdown); }
//     template <class R> void operations(R& r) { r("I_Count", &Countdown::I_Count); }
//     engine::Sequence I_Count();
//   };
//   VEXO_REGISTER_COMPONENT(Countdown)   // in the .cpp: makes the type loadable by name
//
// Lifecycle, in the order the World calls it:
//   on_create        once, when the object is instantiated or its scene loads
//                    (objects in file order, depth first; components in list order),
//                    or at first activation for an object created inactive;
//   on_start         once, before the component's first physics step or frame;
//   on_fixed_update  every 0.02 s physics step, then the physics world steps and
//                    on_trigger_enter / on_trigger_exit / on_collision_* follow;
//   on_update, on_late_update   every frame;
//   on_application_pause(true/false)   when the application is paused or resumed.
// Disabled components and inactive objects get no step, frame or contact calls.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/fields.h"
#include "engine/sequence/sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

/// The argument a scene binding passes to an operation (none, a number, a flag or a text).
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

class Component : public Object {
 public:
  Component() = default;
  /// Copies designer fields and state; the copy is not attached, not created and runs no sequence.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual std::string_view type_name() const = 0;
  virtual void visit_fields(FieldVisitor&) {}
  virtual std::unique_ptr<Component> clone_component() const = 0;
  /// Calls the operation `name` with `arg`; a sequence operation is started by its name.
  /// False when there is no such operation or the argument does not fit it.
  virtual bool invoke_operation(std::string_view name, const OpArg& arg) = 0;
  /// Whether `operations()` lists `name`.
  virtual bool has_operation(std::string_view name) = 0;
  /// Checks designer values that cannot work together (a list too short for its readers).
  /// Called after the fields are read from a file; on a problem, fills `field` and `problem`
  /// and returns false, and the loader refuses the file with one line naming them.
  virtual bool check_fields(std::string& /*field*/, std::string& /*problem*/) const { return true; }
  /// Run-time values that are not designer fields (a body's velocity, a car's speed), visited
  /// with copies: dumps show them under "state"; nothing reads them back.
  virtual void visit_state(FieldVisitor&) {}

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  /// The World of the object. Only valid for a component in a World.
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
  /// Enabled, on an active object, not destroyed.
  bool is_active_and_enabled() const;
  bool is_destroyed() const { return destroyed_; }
  bool has_started() const { return started_; }

  // --- lifecycle hooks
  virtual void on_create() {}
  virtual void on_start() {}
  virtual void on_fixed_update() {}
  virtual void on_update() {}
  virtual void on_late_update() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}
  virtual void on_application_pause(bool /*paused*/) {}

  // --- timed sequences (see engine/sequence/sequence.h)
  /// Starts `seq` under `name`, first stopping a running sequence of that name,
  /// and runs it at once up to its first wait. False when the object is inactive
  /// (the sequence is dropped, as nothing would ever resume it).
  bool start_sequence(std::string_view name, Sequence seq);
  /// Starts the sequence operation `name` listed in `operations()`.
  bool start_sequence(std::string_view name);
  void stop_sequence(std::string_view name);
  void stop_all_sequences();
  bool is_sequence_running(std::string_view name) const;
  /// Calls operation `name` after `delay_seconds` of frame-loop time ("run showAds in 1.0 s").
  void invoke(std::string_view name, float delay_seconds);
  void cancel_invoke(std::string_view name);
  bool is_invoking(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

/// Calls the operation of a component type by name (used by VEXO_COMPONENT).
template <class T>
struct OpInvoker {
  T& self;
  std::string_view name;
  const OpArg* arg;  // nullptr: only look the name up
  bool found = false;
  bool ok = false;

  template <class F>
  void operator()(const char* n, F f) {
    if (found || name != n) return;
    found = true;
    if (arg) call(f);
  }

 private:
  template <class A>
  const A* get() const { return std::get_if<A>(arg); }
  void call(void (T::*f)()) { (self.*f)(); ok = true; }
  void call(Sequence (T::*f)()) { ok = self.start_sequence(name, (self.*f)()); }
  void call(void (T::*f)(int)) {
    if (auto* v = get<int>()) { (self.*f)(*v); ok = true; }
  }
  void call(void (T::*f)(float)) {
    if (auto* v = get<float>()) { (self.*f)(*v); ok = true; }
    else if (auto* i = get<int>()) { (self.*f)(float(*i)); ok = true; }
  }
  void call(void (T::*f)(bool)) {
    if (auto* v = get<bool>()) { (self.*f)(*v); ok = true; }
  }
  void call(void (T::*f)(const std::string&)) {
    if (auto* v = get<std::string>()) { (self.*f)(*v); ok = true; }
  }
};

template <class C, class V>
void visit_fields_of(C& c, V& v) {
  if constexpr (requires { c.fields(v); }) c.fields(v);
}
template <class C, class R>
void visit_operations_of(C& c, R& r) {
  if constexpr (requires { c.operations(r); }) c.operations(r);
}

/// Factory for component types by name (scene files name their components).
struct ComponentTypeInfo {
  std::string_view name;
  std::unique_ptr<Component> (*create)();
};
/// Registers a type; returns true so it can initialise a static.
bool register_component_type(const ComponentTypeInfo& info);
/// The registered type of that name, or nullptr.
const ComponentTypeInfo* find_component_type(std::string_view name);
/// Every registered type, sorted by name.
std::vector<const ComponentTypeInfo*> component_types();

}  // namespace engine

#define VEXO_COMPONENT(Type)                                                                   \
 public:                                                                                       \
  static constexpr std::string_view kTypeName = #Type;                                         \
  std::string_view type_name() const override { return kTypeName; }                           \
  void visit_fields(::engine::FieldVisitor& v) override { ::engine::visit_fields_of(*this, v); } \
  std::unique_ptr<::engine::Component> clone_component() const override {                     \
    return std::make_unique<Type>(*this);                                                      \
  }                                                                                            \
  bool invoke_operation(std::string_view n, const ::engine::OpArg& a) override {               \
    ::engine::OpInvoker<Type> inv{*this, n, &a};                                               \
    ::engine::visit_operations_of(*this, inv);                                                 \
    return inv.ok;                                                                             \
  }                                                                                            \
  bool has_operation(std::string_view n) override {                                            \
    ::engine::OpInvoker<Type> inv{*this, n, nullptr};                                          \
    ::engine::visit_operations_of(*this, inv);                                                 \
    return inv.found;                                                                          \
  }                                                                                            \
                                                                                               \
 private:

#define VEXO_COMPONENT_CONCAT_INNER(a, b) a##b
#define VEXO_COMPONENT_CONCAT(a, b) VEXO_COMPONENT_CONCAT_INNER(a, b)
#define VEXO_REGISTER_COMPONENT(Type)                                                                 \
  static const bool VEXO_COMPONENT_CONCAT(vexo_component_registered_, __COUNTER__) =                  \
      ::engine::register_component_type(                                                              \
          {Type::kTypeName, []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); }});
