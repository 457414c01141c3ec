#include <SDL.h>

#include "common/Errors.h"
#include "os/FontFile.h"

namespace krel {

// The page's files are packed with it, the face among them, cut down at build time
// to the letters the game draws.
std::string FindSansFontFile() {
  const std::string file = "/fonts/DejaVuSans.ttf";
  SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
  if (!probe) throw DisplayError("No sans-serif font with Cyrillic letters found");
  SDL_RWclose(probe);
  return file;
}

}  // namespace krel
