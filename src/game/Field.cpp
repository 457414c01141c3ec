/*
 * Makes a fresh field, each cell food with ten to eat, and reads the head's cell, deadly outside
 * the store.
 */
#include "game/Field.h"

namespace krel {

Field::Field() : width(kFieldSide), height(kFieldSide), foodLeft(kLevelFood) {
  for (std::int32_t x = 1; x <= width; ++x)
    for (std::int32_t y = 1; y <= height; ++y) cells[x][y] = Food;
}

std::int32_t Field::CellUnderHead(std::int32_t x, std::int32_t y) const {
  if (x < 1 || x > kStoreSize || y < 1 || y > kStoreSize) return -1;
  return cells[x][y];
}

}  // namespace krel
