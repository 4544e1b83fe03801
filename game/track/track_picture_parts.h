#pragma once
// Parts of the track preview's drawing shared by its source files (see track_picture.h); not for use
// elsewhere.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster.h"

namespace track_picture {

/// Where the track passes over itself.
struct Bridges {
  std::vector<bool> over;  ///< per cross-section: above another part of the track
  /// Stretches drawn again on top: the cross-sections over others, widened by a track's width at both
  /// ends so that the lower road's walls end under the bridge. A first cross-section and a count each,
  /// in driving order.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
};

/// Finds the bridges of the middle line (world space): cross-sections close across to another part of
/// the track that is far along the loop and lower by more than a car's clearance. `halfWidth` is the
/// track's half width out to the walls at each cross-section; a run reaches `shadow` further than a
/// track's width, so that the bridge covers its own shadow.
Bridges FindBridges(const std::vector<engine::Vector3>& line, const std::vector<float>& halfWidth, float shadow);

/// The chequered start line from `left` to `right` (pixels): two rows of squares of about a world unit
/// (`unitPx` pixels), straddling the line.
void DrawStartLine(engine::raster::Canvas& canvas, const engine::Vector2& left, const engine::Vector2& right,
                   float unitPx);
/// The point `ahead` pixels further along the closed `line` than its point nearest to `from`, and the
/// way the line runs there; false for a line of under three points.
bool AlongLine(const std::vector<engine::Vector2>& line, const engine::Vector2& from, float ahead, engine::Vector2& at,
               engine::Vector2& direction);
/// A white arrow on the road at `at`, pointing along `direction`, sized for a road `roadPx` wide.
void DrawArrow(engine::raster::Canvas& canvas, const engine::Vector2& at, const engine::Vector2& direction,
               float roadPx);
/// The dark ground behind the track: a soft blue-grey gradient, lighter towards the middle, with a faint
/// map grid every `gridPx` pixels through `origin` (none under 8 pixels).
void DrawGround(engine::raster::Canvas& canvas, const engine::Vector2& origin, float gridPx);

}  // namespace track_picture
