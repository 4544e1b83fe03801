#pragma once
// CarEffects: the car's particle effects, driven from its state.
//   sparks  a burst where the car hits a wall (bigger for a harder hit) and a
//           stream while it scrapes along one; not for hits with other cars
//           or anything that moves.
//   dust    brownish puffs trailing each wheel that stands on a surface named
//           in `dustTags` while the car moves.
//   smoke   white-grey puffs at each wheel on the ground while the car slides
//           sideways, where the skid marks are laid.
// On start it takes the car's effect objects by name ("Fx_Sparks",
// "Fx_Dust_<wheel>", "Fx_Smoke_<wheel>" with wheel FL, FR, RL, RR, each
// carrying a ParticleSystem) or makes the missing ones as children of the
// car from the looks below. Nothing is emitted while the car is respawning;
// everything holds while the car is paused.
//
// Sits on the car's object next to its CarController.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collision.h"

class CarController;

/// How one kind of particle looks and lives.
struct CarEffectLook {
  engine::Color color;                       ///< at birth
  engine::Color endColor;                    ///< at the end of its life
  float rate = 20.0f;                ///< particles per second of one wheel at full strength (sparks: per impact speed)
  float size = 0.1f;                 ///< diameter at birth, units
  float endSize = 0.3f;              ///< diameter at the end of its life, units
  float lifetime = 1.0f;             ///< seconds
  float speed = 0.2f;                ///< speed in a random direction, units per second

  template <class V>
  void fields(V& v) {
    v("color", color);
    v("endColor", endColor);
    v("rate", rate);
    v("size", size);
    v("endSize", endSize);
    v("lifetime", lifetime);
    v("speed", speed);
  }
};

class CarEffects : public engine::Component {
  VEXO_COMPONENT(CarEffects)
 public:
  /// Names of the effect objects below the car.
  static constexpr std::string_view kSparksObject = "Fx_Sparks";
  static constexpr std::string_view kDustPrefix = "Fx_Dust_";
  static constexpr std::string_view kSmokePrefix = "Fx_Smoke_";

  CarEffectLook sparks{{1.0f, 0.95f, 0.6f, 1.0f}, {1.0f, 0.45f, 0.08f, 0.0f}, 10.0f, 0.04f, 0.015f, 0.45f, 2.2f};
  CarEffectLook dust{{0.6f, 0.5f, 0.34f, 0.5f}, {0.66f, 0.58f, 0.45f, 0.0f}, 40.0f, 0.15f, 0.6f, 1.2f, 0.25f};
  CarEffectLook smoke{{0.96f, 0.96f, 0.96f, 0.75f}, {1.0f, 1.0f, 1.0f, 0.0f}, 45.0f, 0.14f, 0.6f, 1.4f, 0.15f};
  float sparkMinImpactSpeed = 0.5f;  ///< slower wall hits make no sparks
  int sparkMaxBurst = 40;            ///< sparks of one hit at most
  float sparkScrapeRate = 25.0f;     ///< sparks per second per unit of speed along a wall while scraping it
  float sparkGravity = 0.25f;        ///< share of gravity pulling the sparks down
  /// Ground (by tag) that makes dust.
  std::vector<std::string> dustTags{"Grass", "LongGrass", "Dirt", "Sand", "Gravel", "Meadow", "Field", "Woodland"};
  float dustMinSpeed = 0.4f;         ///< slower cars raise no dust; full dust from the car's top speed
  float smokeMinSlip = 0.6f;         ///< sideways speed of a wheel from which its tyre smokes
  float smokeFullSlip = 1.5f;        ///< sideways speed of full smoke

  template <class V>
  void fields(V& v) {
    v("sparks", sparks);
    v("dust", dust);
    v("smoke", smoke);
    v("sparkMinImpactSpeed", sparkMinImpactSpeed);
    v("sparkMaxBurst", sparkMaxBurst);
    v("sparkScrapeRate", sparkScrapeRate);
    v("sparkGravity", sparkGravity);
    v("dustTags", dustTags);
    v("dustMinSpeed", dustMinSpeed);
    v("smokeMinSlip", smokeMinSlip);
    v("smokeFullSlip", smokeFullSlip);
  }

  bool check_fields(std::string& field, std::string& problem) const override;
  /// Takes the car and finds or makes the effect objects.
  void on_start() override;
  /// Dust and smoke rates from the ground under each wheel, the speed and the slide.
  void on_fixed_update() override;
  /// A wall hit: a burst of sparks at the contact.
  void on_collision_enter(const engine::Collision& collision) override;
  /// Scraping along a wall: a stream of sparks.
  void on_collision_stay(const engine::Collision& collision) override;

  /// The effects, for the game and tests to read (nullptr before start).
  engine::ParticleSystem* Sparks() const { return sparks_.get(); }
  engine::ParticleSystem* Dust(int wheel) const;
  engine::ParticleSystem* Smoke(int wheel) const;

 private:
  engine::ParticleSystem& TakeOrMake(const std::string& name, const CarEffectLook& look, float gravity, float stretch);
  /// The wall contact of a collision, if it is one (static, not a car, not floor-like).
  const engine::ContactPoint* WallContact(const engine::Collision& collision) const;
  void SparksAt(const engine::ContactPoint& contact, int count);
  bool Hidden() const;
  /// The ground under wheel `wheel` (ray origin `origin`), within the car's ray length and a slack.
  bool GroundUnder(const CarController& car, int wheel, const engine::GameObject& origin, engine::RaycastHit& hit);
  void HoldForPause(bool paused);

  engine::Ref<CarController> car_;
  engine::Ref<engine::ParticleSystem> sparks_;
  std::vector<engine::Ref<engine::ParticleSystem>> dust_, smoke_;
  float scrapeOwed_ = 0.0f;  // sparks owed by the scrape stream, carried between steps
  bool paused_ = false;
};
