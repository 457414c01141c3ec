#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace krel {

class Field;
struct GameState;

// Where each level's snake starts.
struct StartRow {
  std::int32_t length;
  std::int32_t startX;
  std::int32_t startY;
};
inline constexpr std::array<StartRow, 10> kStartTable{{
    {10, 24, 35},
    {20, 3, 28},
    {30, 34, 35},
    {40, 1, 38},
    {50, 30, 38},
    {60, 30, 38},
    {70, 28, 35},
    {80, 29, 38},
    {90, 20, 28},
    {100, 27, 39},
}};
inline constexpr std::int32_t kLevelCount = static_cast<std::int32_t>(kStartTable.size());

// The start table's row for a played level, or null past the last one.
const StartRow* StartRowOf(std::int32_t level);

// The file level `level` is read from, in the working directory.
inline std::string LevelFileName(std::int32_t level) {
  return std::to_string(level) + ".lev";
}

// Fills the cells of `field` from the level file at `path` (game/LevelFormat.h).
// Throws FileError; cells read before a failure stay, the rest stay as they were.
void LoadLevelCells(Field& field, const std::string& path);

// Reads the current level's file into the current field.
void ReadLevelFile(GameState& state);

}  // namespace krel
