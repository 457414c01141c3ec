#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/NameIndex.h"
#include "shell/SdlHandles.h"

namespace krel {

// The twelve pictures, drawn by name.
class Pictures {
 public:
  static const std::vector<std::string>& Names();

  // Loads "<name>.bmp" for every name from `dir`. Throws GameError when one is missing.
  void LoadFrom(const std::string& dir);
  void Add(const std::string& name, SDL_Surface* picture);

  // Throws GameError "Image '<name>' not found".
  SDL_Surface* Find(std::string_view name) const;

  // The whole picture, opaque, its top-left pixel at (x, y), clipped to `target`,
  // which must be a 32-bit ARGB surface like the back surface.
  void DrawPicture(SDL_Surface* target, std::string_view name, int x, int y) const;
  // The same for a picture found already.
  static void Draw(SDL_Surface* target, const SDL_Surface* picture, int x, int y);

 private:
  std::vector<std::pair<std::string, SurfacePtr>> items_;
  NameIndex index_;
};

}  // namespace krel
