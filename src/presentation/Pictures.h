#pragma once

#include <array>
#include <functional>
#include <string>

#include "game/AssetIds.h"
#include "shell/SdlHandles.h"

namespace krel {

// The twelve pictures.
class Pictures {
 public:
  // Loads every picture from `dir`, calling `afterEach` with each file's name after it.
  // Throws GameError when one cannot be loaded.
  void LoadFrom(const std::string& dir,
                const std::function<void(const std::string&)>& afterEach = nullptr);

  const SDL_Surface* Get(Picture id) const { return items_[static_cast<std::size_t>(id)].get(); }

  // The whole picture, opaque, its top-left pixel at (x, y), clipped to `target`,
  // which must be a 32-bit ARGB surface like the back surface.
  void DrawPicture(SDL_Surface* target, Picture id, int x, int y) const {
    Draw(target, Get(id), x, y);
  }
  static void Draw(SDL_Surface* target, const SDL_Surface* picture, int x, int y);

 private:
  std::array<SurfacePtr, kPictureNames.size()> items_;
};

}  // namespace krel
