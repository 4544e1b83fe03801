/*
 * Turns a car's motion and contacts into wall sparks, wheel dust and tyre smoke. At start it finds
 * or builds one spark system plus a dust and a smoke system per wheel, and the later steps work on
 * those. Each fixed step places the wheel systems on the ground and sets their emission rates from
 * speed and sideways slip, while collision callbacks emit sparks directly in counted bursts. Both
 * paths stay quiet while the car is hidden or paused, and the pause state they share is refreshed
 * only by the fixed step.
 */
#include "game/vehicle/car_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(CarEffects)

namespace {

/// Wheel names in the order of the car's wheel lists.
constexpr const char* kWheelNames[CarController::kWheels] = {"FL", "FR", "RL", "RR"};
/// A contact whose normal points up more than this is the floor, not a wall.
constexpr float kFloorNormalY = 0.7f;
/// How far below a wheel's ray origin the ground still counts, beyond the car's own ray length.
constexpr float kGroundSlack = 0.15f;
/// Share of the car's velocity that dust and smoke keep (they are left behind, not thrown forward).
constexpr float kCarriedVelocity = 0.12f;
/// Sparks of a scrape per step at most (a long slide along a wall does not flood the effect).
constexpr int kMaxScrapeSparksPerStep = 6;

// Searches depth first and returns the first match. The root's own name is not tested, and a
// missing name gives null.
engine::GameObject* FindBelow(const engine::GameObject& root, std::string_view name) {
  for (engine::GameObject* child : root.children()) {
    if (child->name == name) return child;
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

/// A repeatable seed per effect object, so that no two effects of a grid draw the same pattern.
int SeedOf(const std::string& carName, const std::string& effectName) {
  // This is the 32-bit FNV-1a hash. The cast to unsigned char keeps bytes above 127 from being
  // sign-extended, and the final mask keeps the seed non-negative as an int.
  uint32_t h = 2166136261u;
  for (char c : carName + "/" + effectName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(h & 0x7fffffff);
}

bool LookIsSound(const CarEffectLook& look, const std::string& name, std::string& field, std::string& problem) {
  auto fail = [&](const char* part, const char* what) {
    field = name + "." + part;
    problem = what;
    return false;
  };
  // The tests are written as negated comparisons so that NaN, which fails every comparison, is
  // rejected too; "look.rate < 0" would let it through.
  if (!(look.rate >= 0.0f)) return fail("rate", "must be 0 or more");
  if (!(look.size >= 0.0f)) return fail("size", "must be 0 or more");
  if (!(look.endSize >= 0.0f)) return fail("endSize", "must be 0 or more");
  if (!(look.lifetime > 0.0f)) return fail("lifetime", "must be more than 0");
  if (!(look.speed >= 0.0f)) return fail("speed", "must be 0 or more");
  return true;
}

}  // namespace

// Stops at the first problem, and writes field and problem only then. The looks are tested before
// the plain fields, and a look's field is reported with its prefix, such as "dust.rate".
bool CarEffects::check_fields(std::string& field, std::string& problem) const {
  if (!LookIsSound(sparks, "sparks", field, problem) || !LookIsSound(dust, "dust", field, problem) ||
      !LookIsSound(smoke, "smoke", field, problem))
    return false;
  auto fail = [&](const char* name, const char* what) {
    field = name;
    problem = what;
    return false;
  };
  if (!(sparkMinImpactSpeed >= 0.0f)) return fail("sparkMinImpactSpeed", "must be 0 or more");
  if (sparkMaxBurst < 0) return fail("sparkMaxBurst", "must be 0 or more");
  if (!(sparkScrapeRate >= 0.0f)) return fail("sparkScrapeRate", "must be 0 or more");
  if (!(dustMinSpeed >= 0.0f)) return fail("dustMinSpeed", "must be 0 or more");
  if (!(smokeMinSlip >= 0.0f)) return fail("smokeMinSlip", "must be 0 or more");
  // Strictly more, because the smoke share divides by the difference of these two.
  if (!(smokeFullSlip > smokeMinSlip)) return fail("smokeFullSlip", "must be more than smokeMinSlip");
  return true;
}

void CarEffects::on_start() {
  car_ = game_object().get_component<CarController>();
  if (!car_) {
    engine::log::error("CarEffects on '" + game_object().name +
                       "': the object carries no CarController; the car shows no effects");
    return;
  }
  // Sparks are streaks along their flight; dust and smoke are round puffs.
  sparks_ = &TakeOrMake(std::string(kSparksObject), sparks, sparkGravity, 0.05f);
  // Both lists are filled in wheel order, so an index here matches the same index in the car's
  // RayCastWheels and wheelGround.
  for (const char* wheel : kWheelNames) {
    dust_.emplace_back(&TakeOrMake(std::string(kDustPrefix) + wheel, dust, -0.02f, 0.0f));
    smoke_.emplace_back(&TakeOrMake(std::string(kSmokePrefix) + wheel, smoke, -0.03f, 0.0f));
  }
}

engine::ParticleSystem& CarEffects::TakeOrMake(const std::string& name, const CarEffectLook& look, float gravity,
                                               float stretch) {
  if (engine::GameObject* found = FindBelow(game_object(), name)) {
    if (auto* ps = found->get_component<engine::ParticleSystem>()) {
      if (!ps->simulated)
        engine::log::error("CarEffects on '" + game_object().name + "': '" + name +
                           "': its ParticleSystem has 'simulated' false; the effect stays with the car");
      // A system already on the car keeps its own colours, sizes and other settings; the look
      // passed in is not applied to it. Only its emission is zeroed, so it plays without emitting
      // until a step raises the rate.
      ps->emissionRate = 0.0f;
      ps->play();
      return *ps;
    }
    engine::log::error("CarEffects on '" + game_object().name + "': '" + name +
                       "' carries no ParticleSystem; one is added from the car's look");
  }
  // A holder found without a particle system is reused, so no second object of the same name
  // appears under the car.
  engine::GameObject* holder = FindBelow(game_object(), name);
  if (!holder) holder = &world().create_object(name, &game_object());
  auto& ps = holder->add_component<engine::ParticleSystem>();
  ps.simulated = true;
  ps.loop = true;
  ps.duration = 1.0f;
  ps.emissionRate = 0.0f;
  ps.startColor = look.color;
  ps.endColor = look.endColor;
  ps.startSize = look.size;
  ps.endSize = look.endSize;
  ps.startLifetime = look.lifetime;
  ps.lifetimeVariation = 0.3f;
  ps.startSpeed = look.speed;
  ps.gravityModifier = gravity;
  // A positive stretch marks the sparks here and in the lines below: they get less drag, less
  // upward bias and a larger particle limit than the puffs.
  ps.drag = stretch > 0.0f ? 0.5f : 1.5f;
  ps.upwardBias = stretch > 0.0f ? 0.4f : 0.6f;
  ps.stretch = stretch;
  ps.maxParticles = stretch > 0.0f ? 200 : 120;
  ps.randomSeed = SeedOf(game_object().name, name);
  ps.play();
  return ps;
}

// Returns null for an index outside the list, which includes every index when on_start found no
// controller and left the lists empty.
engine::ParticleSystem* CarEffects::Dust(int wheel) const {
  return wheel >= 0 && wheel < static_cast<int>(dust_.size()) ? dust_[wheel].get() : nullptr;
}

engine::ParticleSystem* CarEffects::Smoke(int wheel) const {
  return wheel >= 0 && wheel < static_cast<int>(smoke_.size()) ? smoke_[wheel].get() : nullptr;
}

// A missing controller or body group counts as hidden. The hierarchy test also catches a body
// switched off through one of its parents.
bool CarEffects::Hidden() const {
  const CarController* car = car_.get();
  return !car || !car->Grp_BodyPlusBlobShadow || !car->Grp_BodyPlusBlobShadow->active_in_hierarchy();
}

void CarEffects::HoldForPause(bool paused) {
  paused_ = paused;
  std::vector<engine::ParticleSystem*> all{sparks_.get()};
  for (const auto& d : dust_) all.push_back(d.get());
  for (const auto& s : smoke_) all.push_back(s.get());
  for (engine::ParticleSystem* ps : all) {
    if (!ps) continue;
    if (paused)
      ps->pause();
    else
      ps->play();
  }
}

void CarEffects::on_fixed_update() {
  CarController* car = car_.get();
  if (!car || !car->rb) return;
  // Acts only when the pause state changes, so play and pause are not called again on every step.
  if (car->b_Pause != paused_) HoldForPause(car->b_Pause);
  if (paused_) return;

  const bool hidden = Hidden();
  const engine::Vector3 v = car->rb->velocity();
  const engine::Vector3 spin = car->rb->angular_velocity();
  const engine::Vector3 centre = car->rb->world_center_of_mass();
  const float speed = glm::length(v);
  // Keeps the dust divisor at 0.01 or more, even for a car whose top speed is below dustMinSpeed.
  const float fullDustSpeed = std::max(car->EffectiveMaxSpeed(), dustMinSpeed + 0.01f);
  const engine::Vector3 side = transform().right();
  const engine::Vector3 drift = v * kCarriedVelocity;
  engine::RaycastHit hit;

  for (int i = 0; i < CarController::kWheels; ++i) {
    engine::ParticleSystem* d = Dust(i);
    engine::ParticleSystem* s = Smoke(i);
    if (!d || !s) continue;
    // Both shares start at zero and are written out every step, so a wheel that leaves the ground,
    // or a car that becomes hidden, stops emitting in that same step.
    float dustShare = 0.0f, smokeShare = 0.0f;
    const engine::GameObject* origin = i < static_cast<int>(car->RayCastWheels.size()) ? car->RayCastWheels[i].get()
                                                                                        : nullptr;
    if (!hidden && origin && GroundUnder(*car, i, *origin, hit)) {
      const engine::Vector3 at = hit.point + hit.normal * 0.02f;
      d->transform().set_position(at);
      s->transform().set_position(at);
      const engine::GameObject* ground = hit.game_object();
      const bool dusty = ground && std::find(dustTags.begin(), dustTags.end(), ground->tag) != dustTags.end();
      // With dustMinSpeed 5 and full dust at 25, speed 10 gives 0.25. Speed 6 works out at 0.05
      // but is raised to 0.2, so dust starts visibly, and speeds above 25 stay at 1.
      if (dusty && speed > dustMinSpeed)
        dustShare = std::clamp((speed - dustMinSpeed) / (fullDustSpeed - dustMinSpeed), 0.2f, 1.0f);
      // The wheel's own sideways speed: the body's plus its turn about the centre of mass.
      const float slip = std::fabs(glm::dot(v + glm::cross(spin, hit.point - centre), side));
      // With smokeMinSlip 2 and smokeFullSlip 10, a slip of 6 gives 0.5, and a slip of exactly 2
      // already gives the floor of 0.2.
      if (slip >= smokeMinSlip)
        smokeShare = std::clamp((slip - smokeMinSlip) / (smokeFullSlip - smokeMinSlip), 0.2f, 1.0f);
    }
    d->emissionRate = dust.rate * dustShare;
    d->startVelocity = drift;
    s->emissionRate = smoke.rate * smokeShare;
    s->startVelocity = drift;
  }
}

bool CarEffects::GroundUnder(const CarController& car, int wheel, const engine::GameObject& origin,
                             engine::RaycastHit& hit) {
  // The car's suspension ray of this step is the same ray, only shorter: where it hit, this one
  // hits the same point, so it is taken instead of cast again. Where it missed (or was not cast)
  // the ground may still lie within the slack below it.
  if (car.wheelGroundStep == world().fixed_step_count() && wheel < CarController::kWheels &&
      car.wheelGround[wheel].hit) {
    // The step count must match, otherwise the stored hit could belong to an earlier position of
    // the car.
    hit = car.wheelGround[wheel].ray;
    return true;
  }
  return world().physics().raycast(origin.transform.position(), -origin.transform.up(), hit, car.dis + kGroundSlack,
                                   car.myLayerMask);
}

// Returns the first contact steep enough to be a wall, or null. The pointer leads into the
// collision's own contact list, so it must not outlive the callback.
const engine::ContactPoint* CarEffects::WallContact(const engine::Collision& collision) const {
  if (!car_ || Hidden() || paused_) return nullptr;
  // Anything with a rigidbody is left out, as are objects tagged "Car", so sparks come only from
  // fixed scenery.
  if (!collision.gameObject || collision.rigidbody || collision.gameObject->tag == "Car") return nullptr;
  // The absolute value rules out ceilings as well as floors.
  for (const engine::ContactPoint& c : collision.contacts)
    if (std::fabs(c.normal.y) < kFloorNormalY) return &c;
  return nullptr;
}

// Reads car_ without a test, so callers must first have a contact from WallContact, which returns
// null when there is no car.
void CarEffects::SparksAt(const engine::ContactPoint& contact, int count) {
  engine::ParticleSystem* ps = sparks_.get();
  if (!ps || count <= 0) return;
  const engine::Vector3 v = car_->rb ? car_->rb->velocity() : engine::Vector3(0.0f);
  // Thrown off the wall and dragged along with the car.
  const engine::Vector3 along = v - contact.normal * glm::dot(v, contact.normal);
  ps->transform().set_position(contact.point);
  // With velocity (10, 0, 3), wall normal (-1, 0, 0) and sparks.speed 4, the part along the wall
  // is (0, 0, 3) and the sparks start at (-2, 0, 1.8).
  ps->startVelocity = contact.normal * (sparks.speed * 0.5f) + along * 0.6f;
  ps->emit(count);
}

void CarEffects::on_collision_enter(const engine::Collision& collision) {
  const engine::ContactPoint* contact = WallContact(collision);
  if (!contact) return;
  const float impactSpeed = glm::length(collision.relativeVelocity);
  if (impactSpeed < sparkMinImpactSpeed) return;
  // For sparks the look's rate counts particles per unit of impact speed, not per second: rate 2
  // at speed 7.3 gives 14.6, rounded to 15, then capped by sparkMaxBurst.
  SparksAt(*contact, std::min(sparkMaxBurst, static_cast<int>(std::lround(sparks.rate * impactSpeed))));
}

void CarEffects::on_collision_stay(const engine::Collision& collision) {
  const engine::ContactPoint* contact = WallContact(collision);
  if (!contact || !car_->rb) return;
  const engine::Vector3 v = car_->rb->velocity();
  // Only the speed along the wall counts, so pressing straight into it gives no scrape sparks.
  const float scrape = glm::length(v - contact->normal * glm::dot(v, contact->normal));
  if (scrape < sparkMinImpactSpeed) return;
  // Fractions carry over between steps. A rate of 3 at scrape speed 10 with a 0.02 step owes 0.6:
  // the first step emits nothing, the second reaches 1.2, emits one and keeps 0.2.
  scrapeOwed_ += sparkScrapeRate * scrape * world().fixed_delta_time();
  const int count = std::min(kMaxScrapeSparksPerStep, static_cast<int>(scrapeOwed_));
  scrapeOwed_ -= static_cast<float>(count);
  // Drops the backlog above the step limit: from 9.5 owed, 6 are emitted and the remaining 3.5 is
  // cut to 1, so sparks do not go on at full count after a fast scrape slows down.
  scrapeOwed_ = std::min(scrapeOwed_, 1.0f);
  SparksAt(*contact, count);
}
