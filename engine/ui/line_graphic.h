#pragma once
// LineGraphic: a line through points given in its rectangle's own fractions
// ((0, 0) the bottom-left corner, (1, 1) the top-right one), so the drawing
// follows the rectangle wherever the layout puts it. Used for maps and
// graphs the code fills in at run time; `closed` joins the last point back to
// the first. The line is lineWidth canvas units wide, in `color` (tinted and
// faded like an Image). Fewer than two points draw nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineGraphic : public Component {
  VEXO_COMPONENT(LineGraphic)
 public:
  std::vector<Vector2> points;
  Color color;
  float lineWidth = 2.0f;
  bool closed = false;

  template <class V>
  void fields(V& v) {
    v("points", points);
    v("color", color);
    v("lineWidth", lineWidth);
    v("closed", closed);
  }

  bool check_fields(std::string& field, std::string& problem) const override;
};

}  // namespace engine
