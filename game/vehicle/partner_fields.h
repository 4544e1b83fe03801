#pragma once
// How the car's components reach their computer driver (`CarAI`, on the car).
// The driver is found by its registered type name and its flags are read and
// written through its designer fields, so the car needs no compile-time
// knowledge of it. These helpers are the one place to switch to direct field
// access once the driver's header is there.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

inline constexpr std::string_view kCarAIComponent = "CarAI";

/// The first live component of type `type_name` on `object`, or nullptr.
engine::Component* FindComponentNamed(const engine::GameObject& object, std::string_view type_name);
/// The computer driver on `car`, or nullptr.
inline engine::Component* FindCarAI(const engine::GameObject& car) { return FindComponentNamed(car, kCarAIComponent); }
/// The computer driver on the object `carAI` refers to; nullptr when it is empty or has none.
inline engine::Component* FindCarAI(const engine::Ref<engine::GameObject>& carAI) {
  return carAI ? FindCarAI(*carAI) : nullptr;
}
/// Reads the bool designer field `field` of `component` into `out`; false when it has no such field.
bool ReadBoolField(engine::Component& component, const char* field, bool& out);
/// Writes the bool designer field `field` of `component` (which must have it).
void WriteBoolField(engine::Component& component, const char* field, bool value);

/// The driver's "b_Impact": while true the driver stands still.
inline bool CarAIImpact(engine::Component& driver) {
  bool v = false;
  ReadBoolField(driver, "b_Impact", v);
  return v;
}
inline void SetCarAIImpact(engine::Component& driver, bool value) { WriteBoolField(driver, "b_Impact", value); }
