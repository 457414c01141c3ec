#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/Field.h"

namespace krel {

// A level file: one little-endian 32-bit cell kind per cell, column by column, no
// header. The game reads it, the level compiler writes it, the tests and fuzzers make
// their own: all of them through this one description.
inline constexpr std::size_t kCellRecordBytes = 4;
inline constexpr std::size_t kLevelFileBytes =
    static_cast<std::size_t>(kFieldSide) * kFieldSide * kCellRecordBytes;

// One field's cells as a level file holds them: At(x, y), both 1-based like the
// game's own field.
struct LevelGrid {
  std::array<std::array<std::int32_t, kFieldSide + 1>, kFieldSide + 1> cells{};

  std::int32_t& At(int x, int y) { return cells[x][y]; }
  std::int32_t At(int x, int y) const { return cells[x][y]; }
};

// One cell's record. A short record (the file's last, cut off) is decoded from the
// bytes there are, into the low-order bytes, as a raw read into a zeroed cell would.
std::int32_t DecodeCell(const unsigned char* record, std::size_t length);
void EncodeCell(std::int32_t kind, unsigned char* record);

// The whole file's bytes.
std::vector<unsigned char> EncodeLevel(const LevelGrid& grid);

}  // namespace krel
