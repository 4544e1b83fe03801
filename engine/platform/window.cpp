/*
 * Opens an SDL window with an OpenGL context and keeps the input backend and Screen in step with
 * it. The constructor starts the subsystems, tries desktop OpenGL and then ES, and only then
 * builds the input backend. Each frame poll_events() drains SDL's queue through Impl::handle(),
 * which updates the quit and minimised flags and passes the event on to input. Sizes come in two
 * kinds: window units for the input backend, drawable pixels for Screen. The destructor takes
 * everything down in the reverse order.
 */
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

/// Asks for the context the renderer is written for: desktop 3.3 core, or ES 3.0.
void request_context(bool es) {
  // SDL keeps these attributes between calls, so the ES attempt must not inherit anything from the
  // desktop one. They have to be set before the window is created, because they decide its pixel
  // format.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Only the subsystems that really started, so that shutdown quits no more than was begun; SDL
  // counts the starts of each one.
  Uint32 subsystems = 0;
  std::unique_ptr<SdlInput> input;
  // Never cleared once set, so a frame loop that looks late still sees the request.
  bool quit = false;
  bool minimized = false;
  bool fullscreen = false;

  void update_screen_size() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A size with a zero side is skipped, and Screen keeps its last usable one.
    if (w >= 1 && h >= 1) Screen::set_size(w, h);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        minimized = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        minimized = false;
        break;
      case SDL_WINDOWEVENT:
        // Another window's event changes nothing here, but the break only leaves the switch: the
        // event still reaches the input backend below.
        if (e.window.windowID != SDL_GetWindowID(window)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: update_screen_size(); break;
          case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
          case SDL_WINDOWEVENT_RESTORED: minimized = false; break;
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          default: break;
        }
        break;
      default:
        break;
    }
    input->handle_sdl_event(&e);
  }
};

Window::Window(Input& input, const WindowConfig& config) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot start the video subsystem: ") + SDL_GetError());
  m.subsystems = SDL_INIT_VIDEO;
  // Game pads are optional: a failure costs a warning, and the bit stays out of `subsystems`.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    m.subsystems |= SDL_INIT_GAMECONTROLLER;
  else
    log::warning(std::string("no game pads: ") + SDL_GetError());

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  m.fullscreen = config.fullscreen;

  std::string reason;
  // Desktop first, ES second; config.gles skips the desktop turn. Each turn makes its own window,
  // as the pixel format is fixed at creation. If both fail, `reason` holds the later failure.
  for (bool es : {false, true}) {
    if (config.gles && !es) continue;
    request_context(es);
    m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
    if (!m.window) {
      reason = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (m.context) break;
    reason = std::string("cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  // Reached with no context whether the window or the context failed. The destructor does not run
  // when a constructor throws, so the subsystems are stopped here.
  if (!m.context) {
    SDL_QuitSubSystem(m.subsystems);
    throw std::runtime_error(reason);
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
    log::debug("the display driver does not wait for the refresh");

  m.input = std::make_unique<SdlInput>(input);
  int w = 0, h = 0;
  // SDL reports mouse positions in window units, so the input backend gets this size and not the
  // drawable one.
  SDL_GetWindowSize(m.window, &w, &h);
  m.input->set_window_size(w, h);
  m.update_screen_size();
}

Window::~Window() {
  Impl& m = *impl_;
  m.input.reset();  // closes the pads while the subsystem still runs
  // The context is released from the thread before it is deleted, and it goes before the window it
  // was made for.
  SDL_GL_MakeCurrent(m.window, nullptr);
  SDL_GL_DeleteContext(m.context);
  SDL_DestroyWindow(m.window);
  SDL_QuitSubSystem(m.subsystems);
}

void Window::begin_frame(World&) { poll_events(); }

void Window::poll_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->handle(e);
}

void Window::present() { SDL_GL_SwapWindow(impl_->window); }

bool Window::quit_requested() const { return impl_->quit; }
void Window::request_quit() { impl_->quit = true; }
bool Window::minimized() const { return impl_->minimized; }

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void Window::set_size(int width, int height) {
  SDL_SetWindowSize(impl_->window, width, height);
  impl_->update_screen_size();
}

void Window::set_fullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("cannot change full screen: ") + SDL_GetError());
    return;
  }
  // Reached only on success; after a refusal the flag still tells the window's real state.
  impl_->fullscreen = fullscreen;
  impl_->update_screen_size();
}

bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::set_resolution(int width, int height, bool fullscreen) {
  Impl& m = *impl_;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (fullscreen) {
    // SDL answers a negative index on failure, which becomes 0, the first display.
    const int display = std::max(SDL_GetWindowDisplayIndex(m.window), 0);
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    SDL_DisplayMode mode{};
    // The order matters: find a mode, give it to the window, then enter full screen, which uses
    // that mode. The first step to fail stops the chain. The search gives null when each mode of
    // the display is smaller than asked; the refresh rate left at 0 in `want` asks for the
    // default.
    if (!SDL_GetClosestDisplayMode(display, &want, &mode) || SDL_SetWindowDisplayMode(m.window, &mode) != 0 ||
        SDL_SetWindowFullscreen(m.window, SDL_WINDOW_FULLSCREEN) != 0) {
      log::warning("cannot go full screen at " + size + ": " + SDL_GetError());
      return;
    }
  } else {
    // Full screen is left before resizing, because a full-screen window takes its size from the
    // display.
    if (SDL_SetWindowFullscreen(m.window, 0) != 0) {
      log::warning("cannot leave full screen for a " + size + " window: " + SDL_GetError());
      return;
    }
    SDL_SetWindowSize(m.window, width, height);
  }
  m.fullscreen = fullscreen;
  // The size is read back, since the nearest mode or the window manager may give another one than
  // asked.
  int w = 0, h = 0;
  SDL_GetWindowSize(m.window, &w, &h);
  m.input->set_window_size(w, h);
  m.update_screen_size();
}

int Window::display_index() const { return std::max(SDL_GetWindowDisplayIndex(impl_->window), 0); }

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

std::string Window::gl_description() const {
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  const std::string version = text(GL_VERSION);  // ES contexts name themselves "OpenGL ES …"
  // Desktop versions start with a number, so "4.5 …" becomes "OpenGL 4.5 …", while "OpenGL ES 3.0
  // …" stays as it is. Needs the context to be current.
  return (version.rfind("OpenGL", 0) == 0 ? version : "OpenGL " + version) + " on " + text(GL_RENDERER);
}

std::string Window::video_driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace engine
