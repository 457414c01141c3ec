/*
 * Loads each picture as a BMP from one folder, converts it to 32-bit ARGB with blending and colour
 * key off, and keeps it by id; Draw then places any such picture on a same-format surface by
 * clipped row copies.
 */
#include "presentation/Pictures.h"

#include <algorithm>
#include <cstring>

#include "common/Errors.h"

namespace krel {

void Pictures::LoadFrom(const std::string& dir,
                        const std::function<void(const std::string&)>& afterEach) {
  for (const Picture id : kAllPictures) {
    const std::string path = dir + "/" + FileOf(id);
    SurfacePtr loaded(SDL_LoadBMP(path.c_str()));
    // A failed file ends the load at once; the pictures loaded before it stay.
    if (!loaded) throw GameError("Cannot load picture " + path + ": " + SDL_GetError());
    // Converted once to the back surface's format so that drawing is a plain copy.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) throw GameError("Cannot convert picture " + path + ": " + SDL_GetError());
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    SDL_SetColorKey(converted.get(), SDL_FALSE, 0);
    items_[static_cast<std::size_t>(id)] = std::move(converted);
    if (afterEach) afterEach(FileOf(id));
  }
}

void Pictures::Draw(SDL_Surface* target, const SDL_Surface* picture, int x, int y) {
  if (x > target->w || y > target->h) return;
  // Both are 32-bit ARGB and drawn opaque, so a clipped row copy is the whole job.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + picture->w, target->w);
  const int bottom = std::min(y + picture->h, target->h);
  if (left >= right || top >= bottom) return;
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    const auto* from = static_cast<const std::uint8_t*>(picture->pixels) +
                       (row - y) * picture->pitch + (left - x) * 4;
    auto* to = static_cast<std::uint8_t*>(target->pixels) + row * target->pitch + left * 4;
    std::memcpy(to, from, rowBytes);
  }
}

}  // namespace krel
