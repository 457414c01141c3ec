#pragma once

#include <SDL.h>

namespace krel {

// The window's size in the screen's points, the unit a finger's travel is measured in:
// a desktop window's own size, or in the page the size the canvas is shown at (CSS
// pixels), which the page scales apart from the window's 800 x 600
// (WindowPointsDesktop.cpp, WindowPointsWeb.cpp).
SDL_FPoint WindowPoints(SDL_Window* window);

}  // namespace krel
