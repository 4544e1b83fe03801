#pragma once
// Renderer: draws the World every frame through its cameras, then its
// interface, into the window (or into an offscreen picture for screenshots
// and tests). It is a System; its end_frame draws the frame that just ran.
//
// What is drawn, per Camera (active and enabled, lowest depth first, each in
// its own part of the screen):
//   * static colliders (no Rigidbody above them, not triggers, on objects
//     without a MeshRenderer): the track, painted by the object's tag (see
//     set_tag_color and set_tag_texture; "Road" and "Asphalt" asphalt,
//     "Grass" grass, "Dirt" dirt, "Sand" sand, "Wall" barrier with red and
//     white stripes, anything else plain sand colour). Pictures lie flat on
//     them, one repeat every few units (the tag's scale). They are gathered into one
//     vertex buffer, built again only when one of them is added, removed,
//     moved or reshaped;
//   * every active, enabled MeshRenderer, posed by its object every frame
//     (models uploaded once per file, code-made meshes again when they change);
//     shapes wholly outside the camera's view are skipped;
//   * the sky, where no solid shape covers it (see Environment);
//   * the ribbons of TrailRenderers and the particles of playing or paused
//     ParticleSystems (soft puffs rising from the object), see-through;
//   * the interface (ui_batch.h) when set_interface() gave it a font, then the overlay.
// Light and air come from the World's first active, enabled Environment: a
// sun, a hemisphere ambient light, fog towards the horizon colour, a sky with
// sun disc and clouds. Without one, from settings(): the sun, one ambient
// colour from every side, fog towards the camera's background colour, which
// also fills the sky. Both faces of every surface are lit alike, per pixel.
//
// Quality (quality.h): the level in use sets the 3D scene's resolution and
// multisampling (a level below full resolution or with samples draws the
// cameras into a picture of its own, then stretches it over the target; the
// interface is always drawn at the target's full size), the shadows (none,
// blob shadows: see-through, unlit, dark Quads, or real shadows of the
// castShadow shapes, which then replace the blobs), how far cameras see
// (their far planes and fog scaled; shapes wholly beyond are not drawn),
// clouds, and how many particles are shown.
//
// Needs the OpenGL context (Window) current on the calling thread for its
// whole life; construct it after the window and destroy it before.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/image_file.h"
#include "engine/render/quality.h"

namespace engine {

class World;
class FontAtlas;
class SpriteCache;
struct UiBatch;

/// The light and the air of every camera's picture.
struct RenderSettings {
  Vector3 sunDirection{0.35f, -1.0f, 0.45f};  ///< direction the sunlight travels (need not be unit length)
  Color sunColor{0.95f, 0.92f, 0.85f, 1.0f};
  Color ambientColor{0.42f, 0.45f, 0.5f, 1.0f};
  float fogStart = 0.0f;  ///< distance where fog towards the sky colour begins
  float fogEnd = 0.0f;    ///< distance of full fog; not more than fogStart: no fog
};

/// What the last drawn frame cost.
struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  int64_t triangles = 0;          ///< over all cameras
  int64_t static_triangles = 0;   ///< in the static batch
  int static_rebuilds = 0;        ///< since the renderer was made
};

class Renderer final : public System {
 public:
  /// Compiles the shaders and makes the shared shapes. Throws std::runtime_error when the
  /// context lacks what the renderer needs.
  Renderer();
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the frame into the window's default framebuffer at Screen's size.
  void end_frame(World& world) override;
  /// Forgets what belongs to the old scene (the static batch, shape caches).
  void scene_unloading(World& world) override;

  /// Draws `world` into the framebuffer bound now (the window's unless capturing), `width` ×
  /// `height` pixels; parts no camera covers are black.
  void render(World& world, int width, int height);
  /// Draws `world` into an offscreen picture of `width` × `height` pixels and returns it (top row first).
  RgbaImage capture(World& world, int width, int height);
  /// Captures at Screen's size and writes a PNG file; false (after one logged line) when it fails.
  bool save_screenshot(World& world, const std::string& path);

  RenderSettings& settings() { return settings_; }
  /// The colour static colliders with this tag are drawn in; the empty tag stands for every
  /// tag without a colour of its own.
  void set_tag_color(std::string tag, const Color& color);
  /// The colour of a tag (the stripes' first colour for a striped one).
  Color tag_color(std::string_view tag) const;
  /// Stripes: colliders with this tag alternate `color` and `stripe` every `length` units.
  void set_tag_stripes(std::string tag, const Color& color, const Color& stripe, float length);
  /// The picture (content-relative, e.g. "textures/grass.png"; empty: none) laid over static
  /// colliders with this tag, multiplied with its colour, one repeat every `scale` units.
  void set_tag_texture(std::string tag, std::string texture, float scale);
  /// The picture of a tag (empty: none).
  std::string_view tag_texture(std::string_view tag) const;

  /// Draws the World's interface over the cameras with `font` (and the pictures of `sprites`,
  /// if given); nullptr draws no interface. Both must outlive the renderer or the next call.
  void set_interface(const FontAtlas* font, SpriteCache* sprites);
  /// Something drawn last, over the interface (a frame-time readout): called while a frame's
  /// target is bound, with its size; it may call draw_ui().
  void set_overlay(std::function<void(Renderer&, int width, int height)> overlay);
  /// Draws interface triangles in window pixels (origin bottom-left) over the current target.
  /// Only valid while a frame is drawn (inside the overlay, or from render()).
  void draw_ui(const UiBatch& batch);

  const RenderStats& stats() const;

  /// Draws from the next frame on with quality level `level` (an index of quality_levels());
  /// an index out of range logs one warning and keeps the level in use.
  void set_quality_level(int level);
  int quality_level() const;
  const QualityLevel& quality() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderSettings settings_;
};

}  // namespace engine
