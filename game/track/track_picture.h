#pragma once
// Track previews: a top view of a built track, drawn in software for the
// menu's track page. Every scene of the build list that holds a TrackLayout
// has one at TrackPicturePath(scene) under the content folder, written by the
// vexo_make_pictures tool and committed with the content (a test checks that
// none is missing).
//
// The picture shows, on a dark ground, the verges in the grass colour, the
// road in its surface colours, the walls in red and white stripes, the
// chequered start line and an arrow for the driving direction, fitted with a
// margin. The colours are the renderer's default surface colours, so the
// preview looks like the track in the race. North is up: world +x runs to the
// right and +z up, so a driver's left and right are the picture's.
//
// Everything is deterministic: the same track gives the same pixels.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/image_file.h"
#include "game/track/track_layout.h"

/// Size of the menu's track previews (16:9).
inline constexpr int kTrackPictureWidth = 512;
inline constexpr int kTrackPictureHeight = 288;

/// What a preview draws, in world space, as built for the race.
struct TrackDrawing {
  std::vector<TrackMesh> roads;       ///< road surfaces, each with its surface tag
  TrackMesh verge;                    ///< both verges; no triangles when the track has none
  std::vector<TrackMesh> walls;       ///< the walls as built ("Wall" meshes)
  std::vector<engine::Vector3> line;  ///< the middle of the track, a closed loop in driving order
  engine::Vector3 startLeft{0.0f};    ///< left end of the start line (seen driving)
  engine::Vector3 startRight{0.0f};   ///< right end of the start line
  bool hasStart = false;              ///< whether the start line was found on the road

  bool empty() const { return roads.empty(); }
};

/// The drawing of the track that the World's TrackBuilder built: the meshes of the colliders under
/// "Track_Geometry", the middle line between the walls, and the start line across the road at the
/// LapCounter's trigger (at the first waypoint when the scene has no lap counter, with a warning).
/// An empty drawing, with one error line, when no track was built.
TrackDrawing GatherTrackDrawing(engine::World& world);

/// The preview of `drawing` at `width` × `height` pixels; the bare dark ground for an empty drawing.
engine::RgbaImage DrawTrackPicture(const TrackDrawing& drawing, int width = kTrackPictureWidth,
                                   int height = kTrackPictureHeight);

/// Where a world point lands in the preview of `drawing` at `width` × `height` (pixels from the top-left
/// corner); the drawing's bounds decide the fit, so the point need not belong to the track.
engine::Vector2 TrackPicturePixel(const TrackDrawing& drawing, int width, int height, const engine::Vector3& point);

/// Where the preview of a scene lives under the content folder: "pictures/tracks/<scene>.png".
std::string TrackPicturePath(std::string_view scene);

/// Names of the scenes in the project's build list (content_dir/project.json) whose file holds a
/// TrackLayout component, in build order: the scenes that need a preview. Throws engine::DataError
/// naming the file when the project or a scene file cannot be read.
std::vector<std::string> TrackSceneNames(const std::string& content_dir);
