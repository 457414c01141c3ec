/*
 * Opens the sans-serif face at a size, starting SDL_ttf on first use; each failure throws
 * DisplayError.
 */
#include "shell/Font.h"

#include <string>

#include "common/Errors.h"
#include "os/FontFile.h"

namespace krel {

FontPtr OpenSansFont(int points) {
  const std::string file = FindSansFontFile();
  if (!TTF_WasInit() && TTF_Init() != 0) throw DisplayError(std::string("TTF: ") + TTF_GetError());
  // At 96 pixels per inch a point is 4/3 pixel: 12 points give 16 pixels.
  FontPtr font(TTF_OpenFontDPI(file.c_str(), points, 96, 96));
  if (!font) throw DisplayError("Cannot open font " + file + ": " + TTF_GetError());
  return font;
}

}  // namespace krel
