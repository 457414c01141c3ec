#pragma once

#include <string>

#include "shell/SdlHandles.h"

namespace krel {

// The file of a sans-serif face with Cyrillic letters, so the game's texts read the
// same whatever the locale says: as fontconfig picks it (FontFileFontconfig.cpp), or
// the face shipped beside the executable (FontFileWindows.cpp). Throws GameError
// when there is none.
std::string FindSansFontFile();

// That face at a size in points, at 96 pixels per inch. Throws GameError.
FontPtr OpenSansFont(int points);

}  // namespace krel
