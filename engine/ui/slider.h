#pragma once
// Slider: a value between minValue and maxValue (whole numbers only, if
// asked), set by a pointer pressed or dragged along the slider's rectangle,
// by navigation input along its axis when no neighbour is set in that
// direction (one step: 1 for whole numbers, else a tenth of the range), or by
// game code. Every change moves the fill and the handle (their anchors along
// the axis) and runs onValueChanged with the new value (a float).

#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_action.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline constexpr std::array<std::string_view, 4> kSliderDirectionNames = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                                         "TopToBottom"};
inline std::string_view enum_name(SliderDirection d) { return detail::enum_name_in(kSliderDirectionNames, d); }
inline bool enum_from_name(std::string_view s, SliderDirection& d) { return detail::enum_from_name_in(kSliderDirectionNames, s, d); }

class Slider : public Selectable {
  VEXO_COMPONENT(Slider)
 public:
  Ref<RectTransform> fillRect;    ///< stretched from the start of the axis to the value
  Ref<RectTransform> handleRect;  ///< pinned at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float value = 0.0f;  ///< within minValue…maxValue (checked when a scene loads)
  std::vector<UiAction> onValueChanged;

  template <class V>
  void fields(V& v) {
    selectable_fields(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", value);
    v("onValueChanged", onValueChanged);
  }
  template <class R>
  void operations(R& r) {
    r("SetValue", &Slider::set_value);
  }

  void on_create() override { update_visuals(); }

  /// Sets the value (clamped, rounded for whole numbers); a change runs onValueChanged.
  void set_value(float v);
  /// Sets the value and the visuals without running onValueChanged.
  void set_value_without_notify(float v);
  /// The value as a fraction of the range (0 when the range is empty).
  float normalized_value() const;
  /// Sets the value from a fraction of the range.
  void set_normalized_value(float n) { set_value(minValue + (maxValue - minValue) * n); }

  void on_pointer_down(const UiEventData& e) override { follow_pointer(e); }
  void on_drag(const UiEventData& e) override { follow_pointer(e); }
  bool use_move(MoveDirection d) override;

 private:
  bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float clamp_value(float v) const;
  void follow_pointer(const UiEventData& e);
  void update_visuals();
};

}  // namespace engine
