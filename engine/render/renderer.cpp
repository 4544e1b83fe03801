/*
 * Runs a whole frame: render() gathers the world, clears the bound target, draws shadows and
 * cameras either straight into it or into a scaled picture of their own, then lays the interface
 * and overlay on top at full size. end_frame() and capture() differ in which framebuffer they bind
 * before calling render(). The setters change the paint table, interface sources and quality level
 * in the shared Impl, where later frames find them. The `drawing` flag marks the span in which
 * draw_ui() may work.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/screen.h"

namespace engine {

Renderer::Renderer() {
  // epoxy gives the version as ten times the major plus the minor number: 3.2 arrives as 32, which
  // passes this ES check but fails the desktop one below.
  if (!epoxy_is_desktop_gl() && epoxy_gl_version() < 30)
    throw std::runtime_error("the renderer needs OpenGL ES 3.0, the context has " +
                             std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
  if (epoxy_is_desktop_gl() && epoxy_gl_version() < 33)
    throw std::runtime_error("the renderer needs OpenGL 3.3, the context has " +
                             std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
  impl_ = std::make_unique<Impl>();
  gl::report_errors("renderer set-up");
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
Renderer::~Renderer() = default;

void Renderer::end_frame(World& world) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  render(world, Screen::width(), Screen::height());
}

void Renderer::scene_unloading(World&) { impl_->forget_scene(); }

void Renderer::render(World& world, int width, int height) {
  assert(!impl_->drawing && "render() does not nest");
  Impl& m = *impl_;
  // These two figures describe the static batch, which outlives a frame, so they are carried over
  // the reset of the per-frame counts.
  const int64_t static_triangles = m.stats.static_triangles;
  const int rebuilds = m.stats.static_rebuilds;
  m.stats = RenderStats{};
  m.stats.static_triangles = static_triangles;
  m.stats.static_rebuilds = rebuilds;
  m.gather(world, settings_);
  // A window of zero size still gets one pixel, which keeps later divisions by the height defined.
  m.target_width = std::max(width, 1);
  m.target_height = std::max(height, 1);
  m.drawing = true;

  // glClear obeys the scissor box and the depth mask, so both are reset before it; otherwise
  // leftover state could keep part of the old picture.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, m.target_width, m.target_height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // what no camera covers stays black
  const QualityLevel& level = m.level();
  bool own_picture = (level.renderScale < 1.0f || level.antiAliasing > 0) && !m.scene_target_failed;
  m.scene_width = m.target_width;
  m.scene_height = m.target_height;
  GLint destination = 0;
  if (own_picture) {
    // Binding the scene picture replaces the current framebuffer, so the caller's one is
    // remembered: the window's or, during capture(), the offscreen one.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    // Rounded to the nearest pixel: 1365 wide at scale 0.5 gives 682.5 + 0.5 = 683.
    m.scene_width = std::max(1, static_cast<int>(static_cast<float>(m.target_width) * level.renderScale + 0.5f));
    m.scene_height = std::max(1, static_cast<int>(static_cast<float>(m.target_height) * level.renderScale + 0.5f));
    try {
      m.scene_target.bind(m.scene_width, m.scene_height, level.antiAliasing);
    } catch (const std::exception& e) {
      // A driver without the picture: every level then draws as the default one does.
      log::warning(std::string("Renderer: ") + e.what() + "; drawing the scene at full resolution from now on");
      // Stays set, so later frames skip the attempt and the warning is not repeated.
      m.scene_target_failed = true;
      own_picture = false;
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(destination));
      m.scene_width = m.target_width;
      m.scene_height = m.target_height;
    }
  }
  if (own_picture) {
    // The scene picture is a separate framebuffer with its own size, so the viewport and clear
    // above do not serve it.
    glViewport(0, 0, m.scene_width, m.scene_height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.shadow_pass();
    for (std::size_t i = 0; i < m.cameras.size(); ++i) m.draw_camera(*m.cameras[i], static_cast<int>(i));
    m.scene_target.present_to(static_cast<GLuint>(destination), m.target_width, m.target_height);
  } else {
    m.shadow_pass();
    for (std::size_t i = 0; i < m.cameras.size(); ++i) m.draw_camera(*m.cameras[i], static_cast<int>(i));
  }
  // draw_camera() leaves the scissor test on and the viewport at its own rectangle; the interface
  // needs the full target.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, m.target_width, m.target_height);
  if (m.font) draw_ui(build_ui_batch(world, Vector2(m.target_width, m.target_height), *m.font, m.sprites));
  if (m.overlay) m.overlay(*this, m.target_width, m.target_height);
  m.drawing = false;
}

RgbaImage Renderer::capture(World& world, int width, int height) {
  assert(width > 0 && height > 0 && "a picture has at least one pixel");
  // Leaves the offscreen picture bound, which is where render() then draws and glReadPixels reads.
  impl_->offscreen.bind(width, height);
  render(world, width, height);
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // OpenGL returns the bottom row first, while the image keeps the top row first.
  flip_rows(image);
  return image;
}

bool Renderer::save_screenshot(World& world, const std::string& path) {
  RgbaImage image;
  try {
    image = capture(world, Screen::width(), Screen::height());
  } catch (const std::exception& e) {
    log::error(path + ": " + e.what());
    return false;
  }
  return write_png(path, image);
}

void Renderer::set_tag_color(std::string tag, const Color& color) { set_tag_stripes(std::move(tag), color, color, 0.0f); }

// paint_index() yields 0 for a tag without an entry as well as for the empty tag. A named tag that
// gets 0 is therefore appended, while the empty one overwrites entry 0, the fallback for all
// unlisted tags.
void Renderer::set_tag_stripes(std::string tag, const Color& color, const Color& stripe, float length) {
  Impl& m = *impl_;
  const SurfacePaint paint{color, stripe, length};
  int i = m.paint_index(tag);
  if (i == 0 && !tag.empty()) {
    m.paints.push_back({std::move(tag), paint, "", 1.0f});
    i = static_cast<int>(m.paints.size()) - 1;
  }
  m.paints[static_cast<std::size_t>(i)].paint = paint;
  m.static_keys.clear();  // repaint at the next frame
}

void Renderer::set_tag_texture(std::string tag, std::string texture, float scale) {
  Impl& m = *impl_;
  int i = m.paint_index(tag);
  if (i == 0 && !tag.empty()) {
    // A new tag starts from the fallback's paint, so giving it a picture leaves its colour as it
    // was.
    m.paints.push_back({std::move(tag), m.paints[0].paint, "", 1.0f});
    i = static_cast<int>(m.paints.size()) - 1;
  }
  m.paints[static_cast<std::size_t>(i)].texture = std::move(texture);
  m.paints[static_cast<std::size_t>(i)].textureScale = scale;
  m.static_keys.clear();
}

// An unlisted tag reads the fallback entry. The view points into the paint table, so use it before
// the next call that changes a tag.
std::string_view Renderer::tag_texture(std::string_view tag) const {
  return impl_->paints[static_cast<std::size_t>(impl_->paint_index(tag))].texture;
}

Color Renderer::tag_color(std::string_view tag) const { return impl_->paints[impl_->paint_index(tag)].paint.color; }

void Renderer::set_interface(const FontAtlas* font, SpriteCache* sprites) {
  impl_->font = font;
  impl_->sprites = sprites;
  impl_->ui.set_sources(font, sprites);
}

void Renderer::set_overlay(std::function<void(Renderer&, int, int)> overlay) { impl_->overlay = std::move(overlay); }

void Renderer::draw_ui(const UiBatch& batch) {
  assert(impl_->drawing && "draw_ui() draws only while a frame is drawn");
  // With asserts compiled out, a call outside a frame draws nothing.
  if (!impl_->drawing) return;
  impl_->stats.draw_calls += impl_->ui.draw(batch, impl_->target_width, impl_->target_height);
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

// With three levels the valid indices are 0 to 2, and asking for 3 changes nothing.
void Renderer::set_quality_level(int level) {
  if (!valid_quality_level(level)) {
    log::warning("Renderer: quality level " + std::to_string(level) + " does not exist (0 to " +
                 std::to_string(quality_level_count() - 1) + "); keeping " + impl_->level().name);
    return;
  }
  impl_->quality = level;
}

int Renderer::quality_level() const { return impl_->quality; }

const QualityLevel& Renderer::quality() const { return impl_->level(); }

}  // namespace engine
