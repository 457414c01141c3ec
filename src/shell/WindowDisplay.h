#pragma once

#include <chrono>
#include <vector>

#include "shell/Display.h"

namespace krel {

// The real display: one borderless window over the whole screen showing the frame
// scaled with its aspect ratio kept (black bars), nearest-neighbour, through the
// window's own pixel buffer: no GL, which on a machine without a GPU costs tens of
// megabytes and most of a core.
class WindowDisplay final : public Display {
 public:
  // Full screen, or a resizable window on the desktop. Throws GameError("Display
  // mode cannot be changed (800x600 32bit)") when no such window can be had.
  explicit WindowDisplay(bool windowed);

  SDL_Point ToFrame(SDL_Point window) const override;
  void SwitchFullScreen() override;
  SDL_Window* Window() const { return window_.get(); }

 protected:
  void WaitForRefresh() override;
  void Show(const SDL_Surface* picture) override;
  void ApplyCursor(bool shown) override;

 private:
  // Where the frame lands in a window of the given size.
  static SDL_Rect Placement(int windowWidth, int windowHeight);

  WindowPtr window_;
  SDL_DisplayMode desktop_{};
  bool windowed_;
  std::chrono::steady_clock::duration period_;
  std::chrono::steady_clock::time_point nextRefresh_{};
  SDL_Rect placed_{0, 0, kWidth, kHeight};
  // For each column of the placed frame, the frame's column it shows.
  std::vector<int> sourceColumn_;
};

}  // namespace krel
