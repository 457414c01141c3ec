#pragma once

#include <string>

#include "shell/SdlHandles.h"

namespace krel {

// The file of a sans-serif face with Cyrillic letters, as fontconfig picks it, so
// the game's texts read the same whatever the locale says. Throws GameError when
// there is none.
std::string FindSansFontFile();

// That face at a size in points, at 96 pixels per inch. Throws GameError.
FontPtr OpenSansFont(int points);

}  // namespace krel
