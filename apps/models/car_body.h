#pragma once
// The pieces every car body is made of: a lofted shell (its side view, plan view and
// wheel arches given as functions of the depth z), a glasshouse with roof and tinted
// windows, beams (pillars, struts, bars) and number panels. Coordinates are the car's
// frame: x right, y up, z forward, in the game's units.

#include <functional>
#include <vector>

#include "apps/models/model_builder.h"

namespace vexo_models {

/// A wheel the shell is cut away over.
struct ArchCut {
  float z = 0.0f;       ///< wheel centre, along the car
  float y = 0.0f;       ///< wheel centre, height
  float radius = 0.0f;  ///< the arch's radius (the wheel's plus the clearance)
};

struct Shell {
  float z_rear = 0.0f, z_front = 0.0f;
  std::function<float(float)> sill;        ///< underside height (arches are cut out of it)
  std::function<float(float)> shoulder;    ///< where the vertical side turns in to the top
  std::function<float(float)> top;         ///< bonnet, waist and boot line
  std::function<float(float)> half_width;  ///< at the side
  std::function<float(float)> top_half_width;  ///< at the top's edge
  std::vector<ArchCut> arches;
  std::vector<Vector2> stripes;  ///< |x| ranges of the top painted with the stripe material
  float step = 0.025f;           ///< between cross-sections (finer over the arches)
};

struct ShellPaint {
  int paint = 0, stripe = 0, under = 0, front = 0, rear = 0;
};

/// The shell as a loft; the sill at depth z (arches included).
void add_shell(ModelBuilder& b, const Shell& s, const ShellPaint& paint);
float shell_bottom(const Shell& s, float z);

/// A glasshouse from the base of the windscreen (z0) over the roof (z1 → z2) to the base of the
/// rear window (z3): the base at height base_y and half width base_hw, the roof at roof_y and
/// roof_hw. Windows in `glass`, the roof in `roof` with `stripes` (|x| ranges) in `stripe`.
struct Cabin {
  float z0, z1, z2, z3;
  float base_y, roof_y;
  float base_hw, roof_hw;
  std::vector<Vector2> stripes;
};
void add_cabin(ModelBuilder& b, const Cabin& c, int glass, int roof, int stripe, int pillar);

/// A square bar of `thickness` from p to q.
void add_beam(ModelBuilder& b, int mat, const Vector3& p, const Vector3& q, float thickness);
/// A panel with a number on a side of the car: centred at (x, y, z) on the side facing
/// sign(x), `height` × `width` (along the car), the digit drawn in `ink`.
void add_number_panel(ModelBuilder& b, int panel, int ink, float x, float y, float z, float height, float width,
                      int digit);
/// The same lying on a surface facing up, tilted by `tilt_degrees` about x with its front edge
/// down (a nose sloping to the front), readable from in front of the car.
void add_number_plate_up(ModelBuilder& b, int panel, int ink, const Vector3& centre, float length, float width,
                         float tilt_degrees, int digit);

/// Piecewise straight line through (z, value) points sorted by z (clamped at the ends).
std::function<float(float)> through(std::vector<Vector2> points);

}  // namespace vexo_models
