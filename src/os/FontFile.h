#pragma once

#include <string>

namespace krel {

// The file of a sans-serif face with Cyrillic letters, so the game's texts read the
// same whatever the locale says: as fontconfig picks it (FontFileFontconfig.cpp), or
// the face shipped beside the executable (FontFileWindows.cpp). Throws DisplayError
// when there is none.
std::string FindSansFontFile();

}  // namespace krel
