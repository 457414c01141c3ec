#include <SDL.h>

#include "game/Errors.h"
#include "shell/Font.h"

namespace krel {

// Windows machines differ in their fonts and a fresh one may have none with Cyrillic
// letters, so the game brings its face along, beside the executable.
std::string FindSansFontFile() {
  char* base = SDL_GetBasePath();
  const std::string file = std::string(base ? base : "") + "fonts\\DejaVuSans.ttf";
  SDL_free(base);
  // SDL opens UTF-8 names through the wide calls, whatever the folder is called.
  SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
  if (!probe) throw GameError("No sans-serif font with Cyrillic letters found");
  SDL_RWclose(probe);
  return file;
}

}  // namespace krel
