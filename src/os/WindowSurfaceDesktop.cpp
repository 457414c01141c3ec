/*
 * Desktop: SDL shows the window surface; the surface argument goes unused.
 */
#include "os/WindowSurface.h"

namespace krel {

void ShowWindowSurface(SDL_Window* window, SDL_Surface* /*surface*/) {
  SDL_UpdateWindowSurface(window);
}

}  // namespace krel
