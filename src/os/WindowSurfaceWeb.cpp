#include <emscripten.h>

#include <cstdint>

#include "os/WindowSurface.h"

namespace krel {

void ShowWindowSurface(SDL_Window* window, SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  // The canvas's bytes are red, green, blue, alpha; a buffer laid out otherwise goes
  // through SDL.
  if (f->BytesPerPixel != 4 || f->Rmask != 0xFF || f->Gmask != 0xFF00 || f->Bmask != 0xFF0000 ||
      surface->pitch != surface->w * 4) {
    SDL_UpdateWindowSurface(window);
    return;
  }
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const std::size_t count = static_cast<std::size_t>(surface->w) * surface->h;
  for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  // clang-format off
  EM_ASM({
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
    Module.canvas.getContext('2d').putImageData(image, 0, 0);
  }, pixels, surface->w, surface->h);
  // clang-format on
}

}  // namespace krel
