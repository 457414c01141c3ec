#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "shell/SdlHandles.h"

namespace krel {

// The display: an 800 x 600 32-bit back surface that keeps its pixels between
// frames, and the flip that shows it. The window-backed kind lives in
// WindowDisplay; the headless kind only counts.
class Display {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  Display();
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The frame as it stands, for reading.
  const SDL_Surface* Surface() const { return surface_.get(); }
  // The frame for drawing on: it counts as changed until it is next shown.
  SDL_Surface* Canvas();
  // Every pixel to device colour 0, black.
  void Fill();

  // Waits for the next refresh of the screen, then shows the frame there if it
  // changed since it was last shown.
  void Flip();
  // How many flips there have been: each one waited for a refresh.
  std::uint64_t Flips() const { return flips_; }
  // How many times the frame was drawn on; a picture of the frame made at one count
  // is still true while the count stands.
  std::uint64_t DrawCount() const { return draws_; }

  // Puts the frame on the screen again at once (uncovered, restored, resized), or
  // the overlay while one is shown.
  void Repaint();
  // Shows a picture of the frame's size in its place at once, until ClearOverlay;
  // the frame itself stays as it was. The caller keeps the picture alive meanwhile.
  void ShowOverlay(const SDL_Surface* picture);
  void ClearOverlay();

  void ShowCursor(bool shown) {
    cursorShown_ = shown;
    ApplyCursor(shown);
  }
  bool CursorShown() const { return cursorShown_; }
  // Between full screen and a window on the desktop; nothing for a display that has
  // no window.
  virtual void SwitchFullScreen() {}
  // Where a point of the window lies on the frame (for the mouse).
  virtual SDL_Point ToFrame(SDL_Point window) const { return window; }
  // Where a finger at `f`, 0..1 over the window, lies on the frame; off the window,
  // it is off the frame.
  SDL_Point FingerToFrame(SDL_FPoint f) const;
  // The window's size in the screen's points, which a finger's 0..1 spans.
  virtual SDL_FPoint TouchSpan() const { return {kWidth, kHeight}; }

 protected:
  virtual void WaitForRefresh() = 0;
  virtual void Show(const SDL_Surface* picture) = 0;
  virtual void ApplyCursor(bool /*shown*/) {}
  virtual SDL_Point WindowSize() const { return {kWidth, kHeight}; }

 private:
  SurfacePtr surface_;
  const SDL_Surface* overlay_ = nullptr;
  bool changed_ = true;
  bool cursorShown_ = true;
  std::uint64_t flips_ = 0;
  std::uint64_t draws_ = 0;
};

// A display with no window: flips only count, and what would be on the screen is
// kept for tests to look at.
class HeadlessDisplay final : public Display {
 public:
  int presents = 0;  // pictures put on the screen
  // Told of every picture put on the screen (tests answer boxes from here).
  std::function<void(const SDL_Surface*)> onShow;
  SurfacePtr onScreen = MakeArgbSurface(kWidth, kHeight);

 protected:
  void WaitForRefresh() override {}
  void Show(const SDL_Surface* picture) override;
};

}  // namespace krel
