#pragma once
// ModelBuilder: the small modelling kit of the model tool. Faces are added in
// the builder's current frame (`frame`), each with one material and a flat
// normal turned away from a point inside the piece, so pieces can be given in
// any winding. The result is written as a glTF 2.0 file with one primitive per
// material and its buffer embedded, byte for byte the same on every run.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace vexo_models {

using engine::Color;
using engine::Matrix4;
using engine::Vector2;
using engine::Vector3;

/// One cross-section of a loft: a closed ring of (x, y) points at depth z, all rings of a
/// loft with the same number of points.
struct Ring {
  float z = 0.0f;
  std::vector<Vector2> points;
};

class ModelBuilder {
 public:
  /// The index of the material `name` (made on first use with `color`; bright "light"
  /// materials also glow in viewers that read emissive colours).
  int material(const std::string& name, const Color& color, bool glows = false);

  /// Shape frame → model frame for the faces added next.
  Matrix4 frame{1.0f};

  void triangle(int mat, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& inside);
  void quad(int mat, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& inside);
  /// A convex polygon, fanned from its first corner.
  void polygon(int mat, const std::vector<Vector3>& corners, const Vector3& inside);

  /// The box of full extents `size` centred at `centre` (turned by the current frame).
  void box(int mat, const Vector3& centre, const Vector3& size);
  /// A prism of `sides` sides along x, of radius `radius`, from x0 to x1, centred on (y, z).
  void cylinder_x(int mat, float x0, float x1, float y, float z, float radius, int sides);
  /// An ellipsoid of radii `radii` at `centre`.
  void ellipsoid(int mat, const Vector3& centre, const Vector3& radii, int rings, int segments);
  /// Joins the rings in order; `side(span, edge)` names the material of the face between ring
  /// `span` and `span + 1` along the ring's edge from point `edge` to the next (a negative
  /// material leaves that face out). The first and last rings are closed with `first_cap` and
  /// `last_cap` (negative: left open).
  void loft(const std::vector<Ring>& rings, const std::function<int(int span, int edge)>& side, int first_cap,
            int last_cap);
  /// Half a ring standing over a wheel (an arch lip): between radii r_in and r_out about the point
  /// (y, z) of the y-z plane, from x0 to x1, over the upper half from the rear to the front.
  void arch(int mat, float x0, float x1, float y, float z, float r_in, float r_out, int segments);

  std::size_t triangle_count() const;
  /// The whole file: glTF 2.0 JSON, one node named `name`.
  std::string gltf(const std::string& name) const;
  /// Writes gltf(name) to `path`; false (with a line on stderr) when it cannot.
  bool write(const std::string& path, const std::string& name) const;

 private:
  struct Material {
    std::string name;
    Color color;
    bool glows = false;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
  };
  std::vector<Material> materials_;
};

/// Writes every model of the game into `dir` (car_01.gltf … car_04.gltf, wheel_<style>.gltf);
/// prints one line per file with its triangles. False when a file cannot be written.
bool write_all_models(const std::string& dir);

/// The cars and wheels (apps/models/car_models.cpp, wheel_models.cpp).
void build_car_01(ModelBuilder& b);
void build_car_02(ModelBuilder& b);
void build_car_03(ModelBuilder& b);
void build_car_04(ModelBuilder& b);
/// A wheel of diameter 1 and width 1, axle along x, its outer face (the rim's face) at −x.
struct WheelStyle {
  std::string name;  ///< wheel_<name>.gltf
  Color tyre;
  Color rim;
  Color hub;
  int spokes = 5;
  float dish = 0.12f;  ///< how deep the rim's face sits inside the tyre (of the width 1)
  bool wide_spokes = false;
  float groove = 0.468f;  ///< radius between the tread blocks (0.5: a slick)
};
void build_wheel(ModelBuilder& b, const WheelStyle& style);
std::vector<WheelStyle> wheel_styles();

}  // namespace vexo_models
