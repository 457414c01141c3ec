#pragma once

#include <SDL.h>

namespace krel {

// Shows what was drawn into the window's own buffer (`surface`, SDL_GetWindowSurface's):
// SDL_UpdateWindowSurface on the desktop. In the page SDL's own copy sets every pixel's
// alpha in JavaScript, the first frame's largest cost; there the buffer goes to the
// canvas as it is, its alpha set in the wasm (WindowSurfaceDesktop.cpp,
// WindowSurfaceWeb.cpp).
void ShowWindowSurface(SDL_Window* window, SDL_Surface* surface);

}  // namespace krel
