// The floor for the page's figures: the least an SDL page can do to keep an 800 x 600
// canvas showing an unchanged black frame, presented once a browser frame through
// SDL's window surface, as the game does.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

void Present(void* window) {
  SDL_UpdateWindowSurface(static_cast<SDL_Window*>(window));
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare SDL page: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare SDL", 0, 0, 800, 600, 0);
  if (!window || !SDL_GetWindowSurface(window)) {
    std::fprintf(stderr, "bare SDL page: %s\n", SDL_GetError());
    return 1;
  }
  // The browser's own frame callback; the page lives on after main returns.
  emscripten_set_main_loop_arg(Present, window, 0, 1);
  return 0;
}
