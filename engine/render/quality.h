#pragma once
// The graphics quality levels: what each level trades for frame time. The
// renderer draws with one of them (Renderer::set_quality_level); the platform
// layer chooses which (engine::Quality, display_platform.h).
//
// Level 2 "High" is the default: full resolution, the cameras' own far planes
// and fog, every particle, and real shadows: shapes marked castShadow throw
// their outline onto everything around the camera's target (a shadow map),
// and the dark blob Quads under cars are left out. "Medium" draws the 3D
// scene into a smaller picture that is stretched over the window (the
// interface keeps full resolution), sees less far, shows half the puffs and
// keeps the blob shadows; "Low" goes further: half resolution, no shadows of
// any kind, no particles, no clouds. "Ultra" is High with a sharper shadow
// map and edges smoothed by 4x multisampling.

#include <span>
#include <string>

namespace engine {

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;    ///< the 3D scene's picture size as a share of the window (0.5 … 1)
  int antiAliasing = 0;        ///< samples per pixel of the 3D scene: 0 (none), 2 or 4
  bool shadows = true;         ///< draw blob shadows (see-through, unlit, dark Quads) unless real ones are drawn
  int shadowMapSize = 0;       ///< real shadows from castShadow shapes, this many texels a side; 0: none
  float drawDistance = 1.0f;   ///< share of each camera's far plane and fog distances; beyond: not drawn
  float particles = 1.0f;      ///< share of each particle system's emission (0: no particles)
  bool clouds = true;          ///< clouds in the sky
};

/// Index of the level the game starts with when nothing was chosen.
inline constexpr int kDefaultQualityLevel = 2;

/// The levels, lowest first: 0 "Low", 1 "Medium", 2 "High", 3 "Ultra".
std::span<const QualityLevel> quality_levels();
/// Number of levels.
int quality_level_count();
/// True when `level` indexes a level.
bool valid_quality_level(int level);

}  // namespace engine
