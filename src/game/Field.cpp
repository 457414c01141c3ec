#include "game/Field.h"

#include "game/Errors.h"
#include "game/GameState.h"
#include "game/LevelFile.h"

namespace krel {

Field::Field()
    : width(kFieldSide),
      height(kFieldSide),
      foodLeft(kLevelFood),
      offsetX(kFieldOffsetX),
      offsetY(kFieldOffsetY) {
  for (std::int32_t x = 1; x <= width; ++x)
    for (std::int32_t y = 1; y <= height; ++y) cells[x][y] = Food;
}

std::int32_t Field::CellUnderHead(std::int32_t x, std::int32_t y) const {
  if (x < 1 || x > kStoreSize || y < 1 || y > kStoreSize) return -1;
  return cells[x][y];
}

namespace {

constexpr int kShortRead = 100;

}  // namespace

void LoadLevelCells(Field& field, const std::string& path) {
  LevelFile file(path);
  const std::int32_t width = field.width;
  const std::int32_t height = field.height;
  for (std::int32_t x = 1; x <= width; ++x) {
    for (std::int32_t y = 1; y <= height; ++y) {
      unsigned char bytes[4] = {0, 0, 0, 0};
      const std::size_t got = file.Read(bytes, 4);
      // A short last record still lands in the low-order bytes, as a raw read would.
      const auto value =
          static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
      field.cells[x][y] = static_cast<std::int32_t>(value);
      if (got < 4) throw FileError(kShortRead, "Read beyond end of file");
    }
  }
  file.Close();
}

void ReadLevelFile(GameState& state) {
  LoadLevelCells(*state.field, LevelFileName(state.level));
}

}  // namespace krel
