#pragma once

#include <string>

#include "game/LevelFormat.h"

namespace krel::levelc {

// Writes the file whole or not at all, so a running game never reads half a level.
// Returns an error text, empty on success.
std::string WriteLevelFile(const std::string& path, const LevelGrid& grid);

}  // namespace krel::levelc
