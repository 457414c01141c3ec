#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace krel {

// Cell kinds. 0, 1 and 5 are safe for the head; every other value is deadly.
enum CellKind : std::int32_t { Food = 0, Exit = 1, Water = 2, Mushroom = 3, Sand = 4, Earth = 5 };

inline bool IsSafeCell(std::int32_t kind) {
  return kind == Food || kind == Exit || kind == Earth;
}

// The field every level has: 40 x 40 cells, ten of them food at the start.
inline constexpr std::int32_t kFieldSide = 40;
inline constexpr std::int32_t kLevelFood = 10;
// Where cell (x, y) is drawn: its top-left pixel is at offset + pitch * (x, y), so the
// 10-pixel pictures leave a one-pixel seam of background between cells.
inline constexpr std::int32_t kFieldOffsetX = 160;
inline constexpr std::int32_t kFieldOffsetY = 65;
inline constexpr std::int32_t kCellPitch = 11;

// The playfield: a 100 x 100 store indexed from 1, of which width x height is used.
class Field {
 public:
  static constexpr std::int32_t kStoreSize = 100;

  Field();

  std::int32_t& Cell(std::int32_t x, std::int32_t y) { return cells[x][y]; }
  std::int32_t Cell(std::int32_t x, std::int32_t y) const { return cells[x][y]; }

  // What the snake's head finds at (x, y). A coordinate outside the store only comes
  // from a level with a broken deadly ring; it reads as deadly rather than as
  // whatever memory lies beyond the store.
  std::int32_t CellUnderHead(std::int32_t x, std::int32_t y) const;

  std::int32_t width;
  std::int32_t height;
  std::int32_t foodLeft;  // food still to eat before the exit opens
  std::int32_t offsetX;
  std::int32_t offsetY;
  // Index 0 of each dimension is unused so that cells keep their 1-based coordinates.
  std::array<std::array<std::int32_t, kStoreSize + 1>, kStoreSize + 1> cells{};
};

// Fills the cells of `field` from the level file at `path`, column by column.
// Throws FileError; cells read before a failure stay, the rest stay 0.
void LoadLevelCells(Field& field, const std::string& path);

struct GameState;

// The file level `level` is read from, in the working directory.
inline std::string LevelFileName(std::int32_t level) {
  return std::to_string(level) + ".lev";
}

// Reads the current level's file into the current field.
void ReadLevelFile(GameState& state);

}  // namespace krel
