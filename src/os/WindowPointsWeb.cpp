/*
 * The canvas element's shown CSS size; the window passed in is not used.
 */
#include <emscripten/html5.h>

#include "os/WindowPoints.h"

namespace krel {

SDL_FPoint WindowPoints(SDL_Window* /*window*/) {
  double w = 0;
  double h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace krel
