/*
 * Implements the shape component's name lookup, field check and shape matrix, and registers it
 * with the component system. Names and enum values are matched by position, so kPrimitiveNames
 * must keep the order of Primitive.
 */
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace engine {
namespace {

template <std::size_t N>
std::string_view name_in(const std::array<std::string_view, N>& names, std::size_t i) {
  return i < N ? names[i] : std::string_view{};
}

}  // namespace

std::string_view enum_name(Primitive p) { return name_in(kPrimitiveNames, static_cast<std::size_t>(p)); }

bool enum_from_name(std::string_view name, Primitive& out) {
  for (std::size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (kPrimitiveNames[i] == name) {
      out = static_cast<Primitive>(i);
      return true;
    }
  return false;
}

bool MeshRenderer::check_fields(std::string& field, std::string& problem) const {
  for (int i = 0; i < 3; ++i)
    if (!(size[i] >= 0.0f) || !std::isfinite(size[i])) {
      field = "size";
      problem = "extents must be 0 or more, " + std::string(1, "xyz"[i]) + " is " + std::to_string(size[i]);
      return false;
    }
  return true;
}

void MeshRenderer::set_mesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  // Counts even when the same pointer is handed over again.
  ++mesh_version_;
}

// The rightmost factor acts first: unrotated, with size.x 4 and offset.x 1, x = 0.5 becomes 3.
Matrix4 MeshRenderer::shape_matrix() const {
  return glm::translate(Matrix4(1.0f), offset) * glm::mat4_cast(Transform::quaternion_from_euler(rotation)) *
         glm::scale(Matrix4(1.0f), size);
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::MeshRenderer)
