#pragma once
// Image: a picture (a sprite file) tinted by a colour. A Filled image shows
// only `fillAmount` (0 nothing … 1 all) of the picture: Horizontal and
// Vertical fills grow from the edge named by fillOrigin (0 left / bottom,
// 1 right / top); the radial fills sweep around a corner (Radial90), an edge
// centre (Radial180) or the centre (Radial360) from the origin fillOrigin
// (0 bottom, 1 right, 2 top, 3 left for Radial360 and Radial180; 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right for Radial90), clockwise unless
// fillClockwise is off. With preserveAspect the picture keeps its proportions
// inside the rectangle. With raycastTarget the image stops pointers.
//
// cornerRadius rounds the corners of a Simple (or Sliced, Tiled) image by that many canvas
// units (capped at half the shorter side; a square with half its side is a disc); filled
// images keep square corners. borderWidth draws a ring of borderColor that wide just inside
// the edge, following the rounded corners (the image's alpha applies to it too).

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/named_enum.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline constexpr std::array<std::string_view, 4> kImageTypeNames = {"Simple", "Sliced", "Tiled", "Filled"};
inline std::string_view enum_name(ImageType t) { return detail::enum_name_in(kImageTypeNames, t); }
inline bool enum_from_name(std::string_view s, ImageType& t) { return detail::enum_from_name_in(kImageTypeNames, s, t); }

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
inline constexpr std::array<std::string_view, 5> kFillMethodNames = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                                                    "Radial360"};
inline std::string_view enum_name(FillMethod m) { return detail::enum_name_in(kFillMethodNames, m); }
inline bool enum_from_name(std::string_view s, FillMethod& m) { return detail::enum_from_name_in(kFillMethodNames, s, m); }

class Image : public Component {
  VEXO_COMPONENT(Image)
 public:
  std::string sprite;  ///< picture file under the content folder; empty: a plain rectangle of `color`
  Color color;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.0f;  ///< 0…1 (checked when a scene loads)
  bool raycastTarget = true;
  float cornerRadius = 0.0f;  ///< canvas units; 0: square corners
  Color borderColor{1.0f, 1.0f, 1.0f, 1.0f};
  float borderWidth = 0.0f;   ///< canvas units; 0: no border

  template <class V>
  void fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("type", type);
    v("preserveAspect", preserveAspect);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("fillAmount", fillAmount);
    v("raycastTarget", raycastTarget);
    v("cornerRadius", cornerRadius);
    v("borderColor", borderColor);
    v("borderWidth", borderWidth);
  }

  /// Sets fillAmount, clamped to 0…1.
  void set_fill_amount(float amount);
};

}  // namespace engine
