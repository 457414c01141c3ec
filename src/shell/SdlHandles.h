#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace krel {

// Every SDL handle is owned by one of these, so nothing is released twice or leaked
// on an early return or an error. (The files of os/, which know nothing of the
// shell, hold theirs in a unique_ptr with SDL's own release function.)
struct SdlDeleter {
  void operator()(char* p) const { SDL_free(p); }
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

// A string SDL made, such as SDL_GetBasePath's.
using SdlString = std::unique_ptr<char, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

// An 800 x 600 back surface and the like: 32-bit ARGB, no blending when drawn from.
// Throws DisplayError when there is no memory for it.
SurfacePtr MakeArgbSurface(int width, int height);

// Copies the pixels of one 32-bit surface onto another of the same size.
void CopyPixels(const SDL_Surface* from, SDL_Surface* to);

}  // namespace krel
