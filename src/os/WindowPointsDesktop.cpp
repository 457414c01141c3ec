/*
 * The desktop window's own size from SDL, as floats.
 */
#include "os/WindowPoints.h"

namespace krel {

SDL_FPoint WindowPoints(SDL_Window* window) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace krel
