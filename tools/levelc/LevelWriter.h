#pragma once

#include <filesystem>
#include <string>

#include "game/LevelFormat.h"

namespace krel::levelc {

// Paths are UTF-8 text on every system; on Windows the path turns it into the UTF-16
// name the wide file calls take, whatever the system's code page.
std::filesystem::path PathFromUtf8(const std::string& path);

// Writes the file whole or not at all, so a running game never reads half a level.
// Returns an error text, empty on success.
std::string WriteLevelFile(const std::string& path, const LevelGrid& grid);

}  // namespace krel::levelc
