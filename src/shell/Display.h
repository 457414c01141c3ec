#pragma once

#include <cstdint>

#include "shell/SdlHandles.h"

namespace krel {

// The display: an 800 x 600 32-bit back surface that keeps its pixels between
// frames, and the flip that shows it. The window-backed kind lives in
// WindowDisplay; the headless kind only counts its flips.
class Display {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  Display();
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  SDL_Surface* Surface() const { return surface_.get(); }
  // Every pixel to device colour 0, black.
  void Fill();
  virtual void Flip() = 0;
  virtual void HideCursor() = 0;

 private:
  SurfacePtr surface_;
};

class HeadlessDisplay final : public Display {
 public:
  void Flip() override { ++flips; }
  void HideCursor() override { cursorHidden = true; }

  int flips = 0;
  bool cursorHidden = false;
};

}  // namespace krel
