#include <SDL.h>

#include <memory>

#include "common/Errors.h"
#include "os/FontFile.h"

namespace krel {

// Windows machines differ in their fonts and a fresh one may have none with Cyrillic
// letters, so the game brings its face along, beside the executable.
std::string FindSansFontFile() {
  const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  const std::string file = std::string(base ? base.get() : "") + "fonts\\DejaVuSans.ttf";
  // SDL opens UTF-8 names through the wide calls, whatever the folder is called.
  SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
  if (!probe) throw DisplayError("No sans-serif font with Cyrillic letters found");
  SDL_RWclose(probe);
  return file;
}

}  // namespace krel
