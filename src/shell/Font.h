#pragma once

#include "shell/SdlHandles.h"

namespace krel {

// The game's face (os/FontFile.h) at a size in points, at 96 pixels per inch. Throws
// DisplayError.
FontPtr OpenSansFont(int points);

}  // namespace krel
