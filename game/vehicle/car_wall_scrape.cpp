#include "game/vehicle/car_wall_scrape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(CarWallScrape)

namespace {
using engine::Vector3;

/// A contact whose normal points up (or down) more than this is a floor or a wall's top, not its face.
constexpr float kFloorNormalY = 0.7f;
const Vector3 kUp{0.0f, 1.0f, 0.0f};
/// Steps without a reported contact after which the car no longer counts as touching the wall.
constexpr uint64_t kContactGraceSteps = 5;

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }
}  // namespace

void CarWallScrape::on_start() {
  car_ = game_object().get_component<CarController>();
  const std::string who = "CarWallScrape on '" + game_object().name + "'";
  if (!car_) {
    engine::log::error(who + ": the object carries no CarController; walls are left to the physics alone");
    return;
  }
  const std::pair<const char*, float> values[] = {
      {"friction", friction},         {"hitLoss", hitLoss},        {"maxBounceSpeed", maxBounceSpeed},
      {"alignRate", alignRate},       {"stuckSpeed", stuckSpeed},  {"stuckSeconds", stuckSeconds},
      {"pushOffSpeed", pushOffSpeed}, {"pushOffTurn", pushOffTurn}};
  for (const auto& [name, value] : values)
    if (!std::isfinite(value) || value < 0.0f) {
      engine::log::error(who + ": field '" + name + "' is " + std::to_string(value) +
                         ", it must be a number of 0 or more; walls are left to the physics alone");
      return;
    }
  ready_ = true;
}

void CarWallScrape::on_fixed_update() {
  // Runs before this step's physics; the contacts of the last step were handled after it. A car
  // pressed against a wall does not report a contact every single step, hence the grace.
  touchingWall = contactSeen_ && world().fixed_step_count() - contactStep_ <= kContactGraceSteps;
  if (!car_ || !car_->rb) return;
  // What the car brings into this step (a push off the wall by its own recovery included): the wall
  // may slow it, never throw it back harder than that.
  velocityBeforeStep_ = car_->rb->velocity();
  const bool slow = glm::length(Flat(velocityBeforeStep_)) < stuckSpeed;
  heldSeconds = touchingWall && slow && !car_->b_Pause && !car_->b_CarIsRespawning
                    ? heldSeconds + world().fixed_delta_time()
                    : 0.0f;
}

bool CarWallScrape::WallNormal(const engine::Collision& collision, Vector3& normal) const {
  if (!collision.gameObject || collision.rigidbody || collision.gameObject->tag != wallTag) return false;
  for (const engine::ContactPoint& c : collision.contacts) {
    if (std::fabs(c.normal.y) >= kFloorNormalY) continue;
    const Vector3 flat = Flat(c.normal);
    const float length = glm::length(flat);
    if (length < 1e-4f) continue;
    normal = flat / length;
    return true;
  }
  return false;
}

void CarWallScrape::OnContact(const engine::Collision& collision) {
  if (!ready_ || !car_ || !car_->rb || car_->b_Pause || car_->b_CarIsRespawning) return;
  engine::Rigidbody& rb = *car_->rb;
  if (rb.isKinematic) return;
  Vector3 n;
  if (!WallNormal(collision, n)) return;
  // One wall contact per step: a car touching two pieces of wall at once is not slowed twice.
  const uint64_t step = world().fixed_step_count();
  if (contactSeen_ && contactStep_ == step) return;
  contactSeen_ = true;
  contactStep_ = step;
  const float dt = world().fixed_delta_time();

  Vector3 v = rb.velocity();
  // Leaving the wall: no faster than maxBounceSpeed, or than the car was already leaving it.
  const float away = glm::dot(v, n);
  const float awayLimit = std::max(maxBounceSpeed, glm::dot(velocityBeforeStep_, n));
  if (away > awayLimit) v -= n * (away - awayLimit);
  // Along the wall: the car keeps the speed it brought, less the scrape's friction and a share of its
  // speed into the wall (the physics' own contact grip would stop it dead against the wall).
  const Vector3 flatBefore = Flat(velocityBeforeStep_);
  const Vector3 alongBefore = flatBefore - n * glm::dot(flatBefore, n);
  const float intoWall = std::max(0.0f, -glm::dot(flatBefore, n));
  const Vector3 along = Flat(v) - n * glm::dot(Flat(v), n);
  const float alongSpeed = glm::length(along);
  const float beforeSpeed = glm::length(alongBefore);
  const float kept = std::max(0.0f, beforeSpeed - friction * dt - hitLoss * intoWall);
  if (kept > alongSpeed && beforeSpeed > 1e-4f) {
    v += alongBefore * (kept / beforeSpeed) - along;
  } else if (alongSpeed > 1e-4f) {
    v += along * (std::max(0.0f, alongSpeed - friction * dt) / alongSpeed - 1.0f);
  }
  rb.set_velocity(v);

  // The wall's line on the side the nose points to (the right along the wall when it points straight in).
  const Vector3 forward = Flat(transform().forward());
  Vector3 line = forward - n * glm::dot(forward, n);
  if (glm::length(line) < 0.05f) line = glm::cross(kUp, n);
  line = glm::normalize(line);
  const bool noseIn = glm::dot(forward, n) < -0.05f;

  if (heldSeconds >= stuckSeconds) {
    heldSeconds = 0.0f;
    ++easeOffs;
    rb.set_velocity(v + n * pushOffSpeed);
    if (noseIn) TurnToward(line, pushOffTurn);
    return;
  }
  if (noseIn && glm::length(Flat(v)) >= stuckSpeed) {
    // The hit's spin would swing the nose further in: the turn toward the wall's line replaces it.
    const Vector3 spin = rb.angular_velocity();
    const float toLine = glm::dot(glm::cross(forward, line), kUp);  // the sign of a turn toward the line
    if (spin.y * toLine < 0.0f) rb.set_angular_velocity({spin.x, 0.0f, spin.z});
    TurnToward(line, alignRate * dt);
  }
}

void CarWallScrape::TurnToward(const Vector3& heading, float maxDegrees) {
  const Vector3 forward = Flat(transform().forward());
  const float length = glm::length(forward);
  if (length < 1e-4f || maxDegrees <= 0.0f) return;
  const Vector3 f = forward / length;
  const float angle = std::atan2(glm::dot(glm::cross(f, heading), kUp), glm::dot(f, heading));
  const float step = std::clamp(angle, -maxDegrees * engine::kDeg2Rad, maxDegrees * engine::kDeg2Rad);
  if (step == 0.0f) return;
  car_->rb->move_rotation(glm::angleAxis(step, kUp) * transform().rotation());
}
