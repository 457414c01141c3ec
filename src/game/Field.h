#pragma once

#include <array>
#include <cstdint>

namespace krel {

// Cell kinds. 0, 1 and 5 are safe for the head; every other value is deadly.
enum CellKind : std::int32_t { Food = 0, Exit = 1, Water = 2, Mushroom = 3, Sand = 4, Earth = 5 };

inline bool IsSafeCell(std::int32_t kind) {
  return kind == Food || kind == Exit || kind == Earth;
}

// The field every level has: 40 x 40 cells, ten of them food at the start.
inline constexpr std::int32_t kFieldSide = 40;
inline constexpr std::int32_t kLevelFood = 10;

// The playfield: a 100 x 100 store indexed from 1, of which width x height is used.
class Field {
 public:
  static constexpr std::int32_t kStoreSize = 100;

  Field();

  std::int32_t& Cell(std::int32_t x, std::int32_t y) { return cells[x][y]; }
  std::int32_t Cell(std::int32_t x, std::int32_t y) const { return cells[x][y]; }

  // What the snake's head finds at (x, y); a head leaves the field only through a
  // level with a broken deadly ring. Outside the store it reads as deadly rather
  // than as whatever memory lies beyond.
  // Kept oddity "A head beyond the field finds food in the store": the store's
  // unused cells, 41 to 100, are food, so such a head eats there unseen.
  std::int32_t CellUnderHead(std::int32_t x, std::int32_t y) const;

  std::int32_t width;
  std::int32_t height;
  std::int32_t foodLeft;  // food still to eat before the exit opens
  // Index 0 of each dimension is unused so that cells keep their 1-based coordinates.
  std::array<std::array<std::int32_t, kStoreSize + 1>, kStoreSize + 1> cells{};
};

}  // namespace krel
