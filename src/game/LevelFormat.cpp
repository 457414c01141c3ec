/*
 * Converts cell kinds to and from little-endian records of kCellRecordBytes bytes, and writes a
 * whole 40 x 40 grid as one file image.
 */
#include "game/LevelFormat.h"

namespace krel {

std::int32_t DecodeCell(const unsigned char* record, std::size_t length) {
  std::uint32_t value = 0;
  // A short record is read as far as it goes and its higher bytes stay zero, so a single byte 05
  // gives 5.
  for (std::size_t b = 0; b < length && b < kCellRecordBytes; ++b)
    value |= static_cast<std::uint32_t>(record[b]) << (8 * b);
  return static_cast<std::int32_t>(value);
}

void EncodeCell(std::int32_t kind, unsigned char* record) {
  const auto value = static_cast<std::uint32_t>(kind);
  for (std::size_t b = 0; b < kCellRecordBytes; ++b)
    record[b] = static_cast<unsigned char>(value >> (8 * b));
}

std::vector<unsigned char> EncodeLevel(const LevelGrid& grid) {
  std::vector<unsigned char> bytes(kLevelFileBytes);
  std::size_t at = 0;
  // x is the outer loop, so the file holds the forty cells of column 1 first.
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y) {
      EncodeCell(grid.At(x, y), bytes.data() + at);
      at += kCellRecordBytes;
    }
  }
  return bytes;
}

}  // namespace krel
