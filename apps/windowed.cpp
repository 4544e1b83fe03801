// The windowed frame loop (see windowed.h).

#include "apps/windowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/display_settings.h"
#include "engine/platform/window.h"
#include "engine/platform/window_display.h"
#include "engine/render/font_atlas.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/ui_batch.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/online/online_race.h"
#include "game/online/online_race_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameSeconds = 0.1;
constexpr double kDefaultFixedFrame = 1.0 / 60.0;

/// Frame times of the run, and the readout shown with --fps.
class FrameMeter {
 public:
  // Takes the unclamped length of each loop pass in seconds. It feeds two sets of figures: totals
  // for the whole run, and a short window for the readout.
  void add(double seconds) {
    if (first_ < 0.0) {
      first_ = seconds;  // shaders and glyphs are made here: kept out of the figures
      return;
    }
    ++frames_;
    total_ += seconds;
    slowest_ = std::max(slowest_, seconds);
    window_ += seconds;
    ++window_frames_;
    // The average changes only when half a second has built up, which keeps the readout legible.
    // At 60 ms a frame the ninth frame brings window_ to 0.54 s, and 1000 * 0.54 / 9 gives 60 ms.
    if (window_ >= 0.5) {
      shown_ms_ = 1000.0 * window_ / window_frames_;
      window_ = 0.0;
      window_frames_ = 0;
    }
  }
  /// "60.0 fps  16.7 ms" over the last half second.
  std::string readout() const {
    // shown_ms_ stays 0 until the first half second is full; the readout then says 0.0 fps instead
    // of dividing by zero.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f fps  %.1f ms", shown_ms_ > 0 ? 1000.0 / shown_ms_ : 0.0, shown_ms_);
    return text;
  }
  void log_summary() const {
    // The first frame is not counted in frames_, so a run of one frame logs nothing, and the
    // divisions below never see a zero count.
    if (frames_ == 0) return;
    char text[200];
    std::snprintf(text, sizeof text, "%d frames in %.2f s: %.2f ms a frame (%.1f fps), slowest %.2f ms, first %.0f ms",
                  frames_, total_, 1000.0 * total_ / frames_, frames_ / total_, 1000.0 * slowest_, 1000.0 * first_);
    engine::log::info(text);
  }

 private:
  // A negative value means that no frame has been measured yet.
  double first_ = -1.0;
  int frames_ = 0;
  double total_ = 0.0, slowest_ = 0.0;
  double window_ = 0.0;
  int window_frames_ = 0;
  double shown_ms_ = 0.0;
};

/// The readout as interface triangles: a dark box and the text over it, at the bottom left.
engine::UiBatch readout_batch(const engine::FontAtlas& font, const std::string& text) {
  engine::UiBatch b;
  engine::TextRun run;
  run.text = text;
  run.size = 16;
  run.color = engine::Color{1.0f, 1.0f, 0.6f, 1.0f};
  engine::TextLayoutSettings s;
  s.box = engine::Rect{8.0f, 6.0f, 400.0f, 24.0f};
  s.alignment = engine::TextAnchor::MiddleLeft;
  const engine::TextLayout layout = font.layout({run}, s);

  // Adds four corners and two triangles that share the diagonal from the first corner to the
  // third. The lower edge, y0, takes v1 and the upper edge takes v0, because y grows upwards here
  // while v runs the other way. The slants shift the upper and lower edges sideways for leaning
  // glyphs.
  const auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        const engine::Color& c, float slant_top = 0.0f, float slant_bottom = 0.0f) {
    const auto first = static_cast<uint32_t>(b.vertices.size());
    b.vertices.push_back({x0 + slant_bottom, y0, u0, v1, c.r, c.g, c.b, c.a});
    b.vertices.push_back({x1 + slant_bottom, y0, u1, v1, c.r, c.g, c.b, c.a});
    b.vertices.push_back({x1 + slant_top, y1, u1, v0, c.r, c.g, c.b, c.a});
    b.vertices.push_back({x0 + slant_top, y1, u0, v0, c.r, c.g, c.b, c.a});
    b.indices.insert(b.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  quad(4.0f, s.box.y - 2.0f, 16.0f + layout.size.x, s.box.y + s.box.height + 2.0f, 0, 0, 0, 0,
       engine::Color{0.0f, 0.0f, 0.0f, 0.55f});
  // The box must be the first quad added: this command draws indices 0 to 5, and the text command
  // takes the rest from index 6.
  b.commands.push_back({engine::UiTexture::White, "", std::nullopt, 0, 6});
  for (const engine::GlyphQuad& g : layout.glyphs)
    quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, run.color, g.slant_top, g.slant_bottom);
  // Text that yields no glyphs leaves only the box's six indices, and no empty font command is
  // added.
  if (b.indices.size() > 6)
    b.commands.push_back({engine::UiTexture::Font, "", std::nullopt, 6, static_cast<uint32_t>(b.indices.size() - 6)});
  return b;
}

/// "screenshot-20240131-142501.png" in `folder` (a number is added when that name is taken).
std::string screenshot_name(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path path = fs::path(folder) / (std::string("screenshot-") + stamp + ".png");
  // The stamp counts whole seconds, so a second picture within the same second gets "-2", the next
  // "-3", until a free name is found.
  for (int n = 2; fs::exists(path); ++n)
    path = fs::path(folder) / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  return path.string();
}

/// Takes the window and the renderer out of the World's systems when the loop ends, however it ends.
struct SystemsGuard {
  engine::World& world;
  engine::System* window;
  engine::System* renderer;
  // Goes in the reverse order of adding. The guard is declared after the window and the renderer,
  // so it is destroyed before them, and the World is rid of both while they still exist.
  ~SystemsGuard() {
    world.remove_system(*renderer);
    world.remove_system(*window);
  }
};

}  // namespace

int run_windowed(engine::World& world, const WindowedOptions& o) {
  // A set frame time, a frame count or a screenshot each turns measured time off for the whole
  // run.
  const bool fixed = o.frame_time > 0.0 || o.frames > 0 || !o.screenshot.empty();
  const double fixed_dt = o.frame_time > 0.0 ? o.frame_time : kDefaultFixedFrame;

  engine::WindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.fullscreen = o.fullscreen;
  // Fixed frames do not follow the clock, so waiting for the display would only slow the run.
  config.vsync = o.vsync && !fixed;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  try {
    window = std::make_unique<engine::Window>(world.input(), config);
    renderer = std::make_unique<engine::Renderer>();
  } catch (const std::exception& e) {
    engine::log::error(std::string("no window: ") + e.what());
    return 1;
  }
  engine::log::info(window->gl_description() + " through the " + window->video_driver() + " video driver");

  const std::string shots = o.data_dir.empty() ? engine::Store::default_folder() : o.data_dir;
  engine::WindowDisplay display(*window, *renderer, engine::display_settings_path(shots));
  if (o.quality >= 0) renderer->set_quality_level(o.quality);
  if (!fixed) display.restore_resolution();
  engine::log::info("graphics quality: " + renderer->quality().name);

  engine::FontAtlas font;
  engine::SpriteCache sprites(world.content_dir());
  // If the default font does not load, the renderer gets no interface, and the overlay below is
  // left out too.
  if (font.load_default(world.content_dir())) renderer->set_interface(&font, &sprites);

  FrameMeter meter;
  // The batch is built anew on each call and reads the meter by reference, so it shows the latest
  // average.
  if (o.show_fps && font.loaded())
    renderer->set_overlay([&](engine::Renderer& r, int, int) { r.draw_ui(readout_batch(font, meter.readout())); });

  world.add_system(*window);
  world.add_system(*renderer);
  SystemsGuard guard{world, window.get(), renderer.get()};

  bool paused = false;
  auto last = Clock::now();
  // Nothing has been measured before the first frame, so it lasts fixed_dt in play as well.
  double dt = fixed_dt;
  auto keep_running = [&] { return !window->quit_requested() && !engine::Application::quit_requested(); };
  // An online race runs its own 20 ms frames, each once every player's inputs are there
  // (online_race_driver.h); while it waits, the window still reads its events and shows the
  // last picture.
  std::unique_ptr<online::OnlineRaceDriver> online_driver;
  for (int frame = 0; (o.frames == 0 || frame < o.frames) && keep_running(); ++frame) {
    const online::OnlineRace* race = online::OnlineRace::Of(world);
    online::RaceLink* link = race && race->InLockstep() ? race->link() : nullptr;
    // A driver belongs to one link. It is kept from frame to frame while the link stays the same,
    // replaced when another link appears, and dropped once the race is no longer in lockstep.
    if (link) {
      if (!online_driver || &online_driver->link() != link)
        online_driver = std::make_unique<online::OnlineRaceDriver>(*link);
      if (online_driver->tick(world, dt, true) == 0) {
        window->poll_events();
        renderer->end_frame(world);
      }
    } else {
      online_driver.reset();
      // Adding 0.5 rounds to the nearest microsecond: 1/60 s is 16666.67 and becomes 16667, where
      // a plain cast would give 16666.
      world.step_frame_us(static_cast<int64_t>(dt * 1e6 + 0.5));
    }
    window->present();

    if (world.input().get_key_down(engine::KeyCode::F12)) {
      // With an error code the call does not throw when the folder cannot be made; the log line
      // appears only if the picture was really saved.
      std::error_code ec;
      fs::create_directories(shots, ec);
      const std::string path = screenshot_name(shots);
      if (renderer->save_screenshot(world, path)) engine::log::info("screenshot: " + path);
    }
    // The World is told only when the state changes, not on every frame.
    if (window->minimized() != paused) {
      paused = window->minimized();
      world.set_application_paused(paused);
    }
    // A minimized window in play needs few frames, so the loop rests here; fixed runs go on at
    // full speed.
    if (paused && !fixed) std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const auto now = Clock::now();
    const double measured = std::chrono::duration<double>(now - last).count();
    last = now;
    meter.add(measured);
    // The meter gets the real time and the World the clamped one: a stall of 0.4 s counts as 400
    // ms in the summary but moves the game by 0.1 s. The measured span covers the whole pass,
    // sleep included, and drives the next frame.
    dt = fixed ? fixed_dt : std::clamp(measured, 0.0, kMaxFrameSeconds);
  }
  meter.log_summary();

  // Taken before the guard removes the systems, as that happens only on return.
  if (!o.screenshot.empty() && !renderer->save_screenshot(world, o.screenshot)) return 1;
  return 0;
}
