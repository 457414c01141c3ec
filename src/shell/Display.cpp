/*
 * Keeps one back surface for drawing: Canvas marks it changed and counts the draw, and Flip, after
 * waiting for a refresh, hands it to Show only when it has changed. An overlay picture can take
 * its place on the screen until cleared, without touching its pixels; Repaint shows whichever of
 * the two is current.
 */
#include "shell/Display.h"

#include <cstring>
#include <string>

#include "common/Errors.h"

namespace krel {

SurfacePtr MakeArgbSurface(int width, int height) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) throw DisplayError(std::string("Out of memory: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

void CopyPixels(const SDL_Surface* from, SDL_Surface* to) {
  // Copies row by row through each surface's pitch, which may be wider than width * 4; the target
  // must be at least as large as the source.
  for (int y = 0; y < from->h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch,
                static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch,
                static_cast<std::size_t>(from->w) * 4);
}

Display::Display() : surface_(MakeArgbSurface(kWidth, kHeight)) {}

SDL_Point Display::FingerToFrame(SDL_FPoint f) const {
  // Also false for NaN, which a synthetic event may carry.
  if (!(f.x >= 0 && f.x < 1 && f.y >= 0 && f.y < 1)) return {-1, -1};
  const SDL_Point window = WindowSize();
  return ToFrame({static_cast<int>(f.x * window.x), static_cast<int>(f.y * window.y)});
}

SDL_Surface* Display::Canvas() {
  changed_ = true;
  ++draws_;
  return surface_.get();
}

void Display::Fill() {
  SDL_FillRect(Canvas(), nullptr, 0);
}

void Display::Flip() {
  WaitForRefresh();
  ++flips_;
  // A frame that shows what the screen shows already costs nothing to show.
  if (!changed_) return;
  changed_ = false;
  Show(surface_.get());
}

void Display::Repaint() {
  Show(overlay_ ? overlay_ : surface_.get());
  // While an overlay is up, changed_ is left alone, so a frame drawn under the overlay is still
  // shown by the next Flip.
  if (!overlay_) changed_ = false;
}

void Display::ShowOverlay(const SDL_Surface* picture) {
  overlay_ = picture;
  Show(picture);
}

void Display::ClearOverlay() {
  overlay_ = nullptr;
  Repaint();
}

void HeadlessDisplay::Show(const SDL_Surface* picture) {
  ++presents;
  CopyPixels(picture, onScreen.get());
  if (onShow) onShow(picture);
}

}  // namespace krel
