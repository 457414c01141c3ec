#pragma once

#include <chrono>
#include <vector>

#include "os/WindowPoints.h"
#include "shell/Display.h"

namespace krel {

// The real display: one borderless window over the whole screen showing the frame
// scaled with its aspect ratio kept (black bars), nearest-neighbour. The scaled
// picture goes into the window's own pixel buffer where the video driver has one
// (X11, Windows): no GL, which on a machine without a GPU costs tens of megabytes
// and most of a core. Where it has none (Wayland), the same picture goes into a
// streaming texture of the window's size that a renderer shows unscaled.
class WindowDisplay final : public Display {
 public:
  // Full screen, or a resizable window on the desktop. Throws DisplayError("Display
  // mode cannot be changed (800x600 32bit)") when no such window can be had.
  explicit WindowDisplay(bool windowed);

  SDL_Point ToFrame(SDL_Point window) const override { return MapToFrame(window, placed_); }
  SDL_FPoint TouchSpan() const override { return WindowPoints(window_.get()); }
  // Where a point of the window lies on a frame placed there: off the frame, however
  // far, it stays just off it (at -1 or the frame's size), so that no point wraps
  // round onto a button.
  static SDL_Point MapToFrame(SDL_Point window, SDL_Rect placed);
  void SwitchFullScreen() override;
  SDL_Window* Window() const { return window_.get(); }

 protected:
  void WaitForRefresh() override;
  void Show(const SDL_Surface* picture) override;
  void ApplyCursor(bool shown) override;
  SDL_Point WindowSize() const override;

 private:
  // Where the frame lands in a window of the given size.
  static SDL_Rect Placement(int windowWidth, int windowHeight);
  // The picture scaled onto a surface of the window's size, with black bars.
  void Paint(const SDL_Surface* picture, SDL_Surface* screen);
  void ShowThroughRenderer(const SDL_Surface* picture);

  WindowPtr window_;
  // Only where the window has no pixel buffer of its own.
  RendererPtr renderer_;
  TexturePtr texture_;
  SDL_DisplayMode desktop_{};
  bool windowed_;
  std::chrono::steady_clock::duration period_;
  std::chrono::steady_clock::time_point nextRefresh_{};
  SDL_Rect placed_{0, 0, kWidth, kHeight};
  bool shown_ = false;
  // For each column of the placed frame, the frame's column it shows.
  std::vector<int> sourceColumn_;
};

}  // namespace krel
