/*
 * These builders give interface tests a canvas, elements placed by top-left rectangles, and
 * actions that report to a probe. make_button stacks them: make_element places the object, then
 * probe_action fills the one onClick entry. The action points at the probe's object and names the
 * component and operation as text, so both strings must match what UiTestProbe registers.
 */
#include "ui_test_scene.h"

#include <cstdio>

namespace ui_test {

VEXO_REGISTER_COMPONENT(UiTestProbe)
VEXO_REGISTER_COMPONENT(UiTestListener)

void UiTestProbe::Value(float v) {
  // %g keeps six significant digits, so 0.25 is recorded as "Value 0.25"; even a float with sign
  // and exponent fits the 32 bytes.
  char buf[32];
  std::snprintf(buf, sizeof buf, "Value %g", static_cast<double>(v));
  calls.push_back(buf);
}

engine::Canvas& make_canvas(engine::World& world, const std::string& name, int sort_order) {
  auto& c = world.create_object(name).add_component<engine::Canvas>();
  c.sortOrder = sort_order;
  return c;
}

engine::GameObject& make_element(engine::World& world, engine::GameObject& parent, const std::string& name, float x,
                                 float y, float width, float height) {
  engine::GameObject& o = world.create_object(name, &parent);
  auto& rt = o.add_component<engine::RectTransform>();
  // Equal anchors make sizeDelta the whole size instead of an addition to the parent's size.
  rt.anchorMin = rt.anchorMax = {0.0f, 1.0f};
  rt.pivot = {0.0f, 1.0f};
  // The y axis points up, so a distance of 20 below the top edge becomes -20.
  rt.anchoredPosition = {x, -y};
  rt.sizeDelta = {width, height};
  return o;
}

engine::UiAction probe_action(engine::GameObject& target, const std::string& operation) {
  engine::UiAction a;
  a.target = &target;
  a.component = "UiTestProbe";
  a.operation = operation;
  return a;
}

engine::Button& make_button(engine::World& world, engine::GameObject& parent, const std::string& name, float x, float y,
                            float width, float height, UiTestProbe& probe, const std::string& operation) {
  engine::GameObject& o = make_element(world, parent, name, x, y, width, height);
  auto& b = o.add_component<engine::Button>();
  b.onClick.push_back(probe_action(probe.game_object(), operation));
  return b;
}

}  // namespace ui_test
