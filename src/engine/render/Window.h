#pragma once
// The game's window (SDL2) with an OpenGL 3.3 core context, current on the thread that opened
// it (the main thread). The program owns the window and its event loop: it polls SDL's events,
// hands window events to HandleEvent and input events to the input module's SDL backend.
//
//   std::string error;
//   std::unique_ptr<Window> window = Window::Open(settings, &error);
//   if (!window) -> fall back to a headless run or stop, showing `error`
//
// The window must outlive the GLRenderBackend drawn into it. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
  std::string title = "Blubbermere";
  int width = 1280;  // screen coordinates; the drawable may have more pixels on high-DPI screens
  int height = 720;
  bool fullscreen = false;  // desktop fullscreen
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // never shown: tests and benchmarks that only read the frame back
};

class Window {
 public:
  // The window, shown, with its GL context current; null with a one-line reason in `error`
  // (for example "no display (set DISPLAY or run with --headless)") when there is no display
  // or GL 3.3 core cannot be had.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable pixels, as of the last HandleEvent (or Open).
  int width() const { return width_; }
  int height() const { return height_; }
  // Switches between desktop fullscreen and the window. The new size may arrive as an event,
  // or only in SyncSize: leaving fullscreen on X11 restores the size without one.
  void ToggleFullscreen();
  // Reads the drawable size again; true when it changed since the last reading (HandleEvent,
  // Open or SyncSize). The program asks once a frame, after the events.
  bool SyncSize();
  bool fullscreen() const { return fullscreen_; }
  void SetTitle(const std::string& title);
  // Shows the frame drawn into the default framebuffer (swaps buffers).
  void Present();

  // Takes the window events of this window: a changed size (returns true; width() and height()
  // then hold the new drawable size, which the program passes on to the input module's screen)
  // and the close button (closeRequested() becomes true). Other events are ignored (false).
  bool HandleEvent(const SDL_Event& event);
  bool closeRequested() const { return closeRequested_; }

  SDL_Window* sdlWindow() const { return window_; }
  std::uint32_t id() const { return id_; }
  // Makes the window's context current again (after another context was used).
  void MakeCurrent();

 private:
  Window() = default;
  void ReadDrawableSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t id_ = 0;
  int width_ = 0;
  int height_ = 0;
  // The window's size before it last went fullscreen (screen coordinates).
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool fullscreen_ = false;
  bool closeRequested_ = false;
  bool videoInitialised_ = false;
};

}  // namespace engine
