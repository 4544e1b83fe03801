#pragma once
// The graphics quality levels: what each level trades for frame time. The
// renderer draws with one of them (Renderer::set_quality_level); the platform
// layer chooses which (engine::Quality, display_platform.h).
//
// Level 2 "High" is the picture the game has always drawn: full resolution,
// no multisampling, blob shadows, the cameras' own far planes and fog, every
// particle. It is also the fastest way of drawing it (straight into the
// window), so it is the default. "Low" and "Medium" draw the 3D scene into a
// smaller picture that is stretched over the window (the interface keeps full
// resolution), see less far and show fewer puffs; "Ultra" smooths edges with
// 4x multisampling.

#include <span>
#include <string>

namespace engine {

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;    ///< the 3D scene's picture size as a share of the window (0.5 … 1)
  int antiAliasing = 0;        ///< samples per pixel of the 3D scene: 0 (none), 2 or 4
  bool shadows = true;         ///< draw blob shadows (see-through, unlit, dark Quads)
  float drawDistance = 1.0f;   ///< share of each camera's far plane and fog distances; beyond: not drawn
  float particles = 1.0f;      ///< share of each particle system's emission (0: no particles)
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
