#pragma once
// Track decorations made from the layout when the track is built, the same
// every time for the same layout and `seed`:
//   * a start/finish checker across the road at the lap trigger
//     ("StartLine_lapCounter") and a gantry over it: two posts outside the
//     walls, a beam and a banner;
//   * white edge lines along both road edges and a dashed centre line, just
//     above the road (only on the layout's own road surface);
//   * red/white kerbs, slightly raised, on the inside and outside of every
//     corner whose curvature (1 / radius) passes `kerbCurvature`;
//   * chevron boards on the outside wall where sharper corners
//     (`chevronCurvature`) begin, pointing the way the road turns;
//   * tyre walls behind the outside wall of the sharpest corners;
//   * grandstands beside the longest straight;
//   * trees and bushes scattered outside the track body beyond `treeMargin`
//     (never on the road, the verges, the walls or their banks, nor on the
//     designer's own scenery or ponds);
//   * a ring of hills around the ground, so the horizon is never a flat edge.
// All of it goes into a SceneryBatch (a few meshes, one per material).

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/track/scenery_batch.h"
#include "game/track/track_layout.h"
#include "game/track/track_scenery.h"

/// The designer's knobs of the decorations (a TrackBuilder's `decor`).
struct SceneryDecor {
  bool enabled = true;          ///< false: none of the decorations (the `scenery` list still stands)
  bool surfaceTextures = true;  ///< road, verges, walls and ground drawn with their surface's texture
  bool startLine = true;        ///< checker and gantry at the lap trigger
  bool markings = true;         ///< edge lines and dashed centre line
  bool kerbs = true;
  float kerbCurvature = 0.035f;     ///< kerbs where 1 / radius passes this (radius under ~29)
  bool kerbsOutside = true;         ///< kerbs on the outside of corners too
  engine::Color kerbColor{1.0f, 1.0f, 1.0f, 1.0f};  ///< tints the red/white kerb blocks
  bool chevrons = true;
  float chevronCurvature = 0.055f;  ///< chevron boards before corners sharper than this
  bool tyreWalls = true;
  float tyreCurvature = 0.075f;     ///< tyre walls at corners sharper than this
  int grandstands = 2;              ///< stands beside the longest straight
  engine::Color standColor{0.2f, 0.4f, 0.85f, 1.0f};
  engine::Color bannerColor{0.85f, 0.1f, 0.1f, 1.0f};
  float treeDensity = 7.0f;         ///< trees and bushes per 100 units of track, each side
  float treeMargin = 3.0f;          ///< clear ground between the track body and any tree
  float treeSpread = 28.0f;         ///< trees stand up to this far beyond the margin
  float pineShare = 0.0f;           ///< of the trees, the part that are pines (0 … 1)
  float bushShare = 0.35f;          ///< of the trees, the part that are bushes (0 … 1)
  std::vector<engine::Color> foliage{{0.25f, 0.52f, 0.2f, 1.0f}, {0.32f, 0.58f, 0.22f, 1.0f}};
  bool hills = true;                ///< the ring of hills around the ground
  float hillHeight = 22.0f;         ///< highest hilltop of the ring
  engine::Color hillColor{0.34f, 0.5f, 0.28f, 1.0f};
  engine::Color hillTopColor{0.4f, 0.55f, 0.32f, 1.0f};  ///< the ring's crests (snow: white)
  int seed = 1;                     ///< another number, other trees and hill shapes

  template <class V>
  void fields(V& v) {
    v("enabled", enabled);
    v("surfaceTextures", surfaceTextures);
    v("startLine", startLine);
    v("markings", markings);
    v("kerbs", kerbs);
    v("kerbCurvature", kerbCurvature);
    v("kerbsOutside", kerbsOutside);
    v("kerbColor", kerbColor);
    v("chevrons", chevrons);
    v("chevronCurvature", chevronCurvature);
    v("tyreWalls", tyreWalls);
    v("tyreCurvature", tyreCurvature);
    v("grandstands", grandstands);
    v("standColor", standColor);
    v("bannerColor", bannerColor);
    v("treeDensity", treeDensity);
    v("treeMargin", treeMargin);
    v("treeSpread", treeSpread);
    v("pineShare", pineShare);
    v("bushShare", bushShare);
    v("foliage", foliage);
    v("hills", hills);
    v("hillHeight", hillHeight);
    v("hillColor", hillColor);
    v("hillTopColor", hillTopColor);
    v("seed", seed);
  }

  /// The first bad value as (field, problem); false when there is one.
  bool check(std::string& field, std::string& problem) const;
};

/// What the decorations placed, for the game's tests and the build log.
struct SceneryReport {
  struct Footprint {
    SceneryKind kind;
    engine::Vector2 centre;  ///< x, z
    float radius;            ///< of a circle around its foot
  };
  std::vector<Footprint> placed;             ///< trees, bushes and stands the decorations added
  std::vector<engine::Vector3> kerbs;        ///< centre of every kerb piece
  std::vector<engine::Vector3> chevrons;     ///< centre of every chevron board
  int tyreWallPieces = 0;
  bool startLine = false;
  engine::Vector3 startLineAt{0.0f};         ///< centre of the checker, on the road
  size_t drawCalls = 0;                      ///< scenery meshes made (one draw call each)
  size_t triangles = 0;
  double buildMilliseconds = 0.0;            ///< time the decorations and scenery took to build
};

/// Everything the decorations need to know of the built track.
struct DecorSite {
  const TrackLayout* layout = nullptr;
  float groundTop = 0.0f;
  engine::Vector2 groundMin{0.0f}, groundMax{0.0f};  ///< the ground's top, x and z
  const std::vector<SceneryItem>* designed = nullptr;  ///< the designer's scenery: kept clear of
  const engine::GameObject* lapTrigger = nullptr;      ///< where the start line goes; none: no line
  std::string groundTexture = "textures/grass.png";    ///< the ground's look, which the hills' feet take on
  engine::Color groundColor{1.0f, 1.0f, 1.0f, 1.0f};
};

/// Adds the decorations of `decor` on `site` to `batch`; what was placed goes to `report`.
void BuildDecor(const SceneryDecor& decor, const DecorSite& site, SceneryBatch& batch, SceneryReport& report);

/// The texture, repeat length and tint a surface tag is drawn with; false for a tag without one.
bool SurfaceTexture(const std::string& tag, std::string& texture, float& repeat, engine::Color& tint);
