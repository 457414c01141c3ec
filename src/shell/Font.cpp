#include "shell/Font.h"

#include "game/Errors.h"

namespace krel {

FontPtr OpenSansFont(int points) {
  const std::string file = FindSansFontFile();
  if (!TTF_WasInit() && TTF_Init() != 0) throw GameError(std::string("TTF: ") + TTF_GetError());
  FontPtr font(TTF_OpenFontDPI(file.c_str(), points, 96, 96));
  if (!font) throw GameError("Cannot open font " + file + ": " + TTF_GetError());
  return font;
}

}  // namespace krel
