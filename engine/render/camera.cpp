/*
 * Turns a camera's fields and its object's pose into the matrices and the pixel rectangle needed
 * to draw its view.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

bool Camera::check_fields(std::string& field, std::string& problem) const {
  // Written as a negated test so that NaN fails too; `fieldOfView <= 0` would let it through.
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
    field = "fieldOfView";
    problem = "must be more than 0 and less than 180 degrees, is " + std::to_string(fieldOfView);
    return false;
  }
  if (!(nearClipPlane > 0.0f)) {
    field = "nearClipPlane";
    problem = "must be more than 0, is " + std::to_string(nearClipPlane);
    return false;
  }
  if (!(farClipPlane > nearClipPlane)) {
    field = "farClipPlane";
    problem = "must be more than nearClipPlane (" + std::to_string(nearClipPlane) + "), is " +
              std::to_string(farClipPlane);
    return false;
  }
  return true;
}

// With the object at z = 5 and unrotated, a point at z = 8 becomes 3 in the camera's space and −3
// after the mirror, in front of OpenGL's eye.
Matrix4 Camera::view_matrix() const {
  const Transform& t = transform();
  const Matrix4 pose = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The world's forward is +z; OpenGL's eye looks down −z. Mirroring z keeps x right and y up.
  return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Matrix4 Camera::projection_matrix(float aspect) const {
  return glm::perspective(fieldOfView * kDeg2Rad, aspect > 0.0f ? aspect : 1.0f, nearClipPlane, farClipPlane);
}

PixelRect Camera::cut_rect(const ViewRect& r, int width, int height) {
  const auto edge = [](float f, int size) {
    return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * static_cast<float>(size)));
  };
  // Edges are rounded, not sizes, so neighbours share a border: two halves of 101 pixels meet at
  // 51 and get widths 51 and 50.
  const int x0 = edge(r.x, width), x1 = edge(r.x + r.width, width);
  const int y0 = edge(r.y, height), y1 = edge(r.y + r.height, height);
  if (x1 <= x0 || y1 <= y0) return PixelRect{x0, y0, 0, 0};
  return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::Camera)
