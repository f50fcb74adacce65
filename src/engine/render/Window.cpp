/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps its drawable size, fullscreen
 * state and close request. Open acquires the video subsystem, the window and the context in that
 * order; the destructor releases in reverse whatever was reached, also after a failed Open. Size
 * changes meet in SyncSize, which HandleEvent calls and which compares against the one stored
 * size.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {
namespace {

// A variable that is set but empty counts as unset.
bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // the caller chose a driver; let SDL judge it
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
  if (!HasDisplay()) {
    Fail(error, "no display (set DISPLAY or run with --headless)");
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot call it. From here on an early return
  // destroys this object, and its destructor undoes the steps done so far.
  std::unique_ptr<Window> window(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Fail(error, fmt::format("no display: {} (set DISPLAY or run with --headless)", SDL_GetError()));
    return nullptr;
  }
  window->videoInitialised_ = true;

  // Attributes are global to SDL and outlast a window, so the reset drops earlier requests. They
  // must be set before SDL_CreateWindow, which on some platforms already picks the pixel format.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The engine draws into its own framebuffers; the window's needs no depth or stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, settings.width), std::max(1, settings.height), flags);
  if (!window->window_) {
    Fail(error, fmt::format("the window could not be opened: {}", SDL_GetError()));
    return nullptr;
  }
  window->id_ = SDL_GetWindowID(window->window_);
  window->fullscreen_ = settings.fullscreen;
  // Kept even when starting in fullscreen, so that the first ToggleFullscreen has a size to go
  // back to.
  window->windowedWidth_ = std::max(1, settings.width);
  window->windowedHeight_ = std::max(1, settings.height);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    Fail(error, fmt::format("OpenGL 3.3 core is not available: {}", SDL_GetError()));
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window->window_, static_cast<SDL_GLContext>(window->context_)) != 0) {
    Fail(error, fmt::format("the OpenGL context cannot be made current: {}", SDL_GetError()));
    return nullptr;
  }
  // Epoxy asks the current context, so this has to follow SDL_GL_MakeCurrent. The version is ten
  // times the major number plus the minor: 33 is 3.3, and 21 is shown as 2.1.
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    Fail(error, fmt::format("OpenGL 3.3 core is not available (the driver gives {}.{})",
                            epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    return nullptr;
  }
  // Not every driver can switch vsync; a failure only means frames are not paced.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  window->ReadDrawableSize();
  return window;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// At least 1 each way, so that callers can divide by either side.
void Window::ReadDrawableSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

// Whichever caller notices a change first gets true and the next gets false, so a true result must
// be acted on at once.
bool Window::SyncSize() {
  const int w = width_, h = height_;
  ReadDrawableSize();
  return w != width_ || h != height_;
}

void Window::ToggleFullscreen() {
  // Read before the switch, since afterwards SDL would report the fullscreen size.
  if (!fullscreen_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  const Uint32 mode = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  // On failure fullscreen_ keeps its value and still matches the window.
  if (SDL_SetWindowFullscreen(window_, mode) != 0) return;
  fullscreen_ = !fullscreen_;
  // Back from fullscreen, X11 without a window manager shows the window at its old size while
  // SDL keeps reporting the fullscreen one, and sends no event: the frames would stay that
  // large and be cut off. Asking for the old size again puts SDL's idea and the window right.
  if (!fullscreen_ && windowedWidth_ > 0 && windowedHeight_ > 0)
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

bool Window::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != id_) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      // SDL can send both events for one resize; the second finds the size already stored and
      // returns false.
      return SyncSize();
    case SDL_WINDOWEVENT_CLOSE:
      // Only noted here: the window stays open until its owner destroys it. The result is false
      // because it reports size changes alone.
      closeRequested_ = true;
      return false;
    default:
      return false;
  }
}

}  // namespace engine
