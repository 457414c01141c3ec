/*
 * Reads a level file's cells into a field and finds a level's start row. LoadLevelCells takes one
 * record per cell, columns outer and rows inner, through LevelFile and DecodeCell. ReadLevelFile
 * names the current level's file.
 */
#include "game/Levels.h"

#include "common/Errors.h"
#include "game/GameState.h"
#include "game/LevelFormat.h"
#include "os/LevelFile.h"

namespace krel {

const StartRow* StartRowOf(std::int32_t level) {
  if (level < 1 || level > kLevelCount) return nullptr;
  return &kStartTable[static_cast<std::size_t>(level - 1)];
}

void LoadLevelCells(Field& field, const std::string& path) {
  LevelFile file(path);
  const std::int32_t width = field.width;
  const std::int32_t height = field.height;
  for (std::int32_t x = 1; x <= width; ++x) {
    for (std::int32_t y = 1; y <= height; ++y) {
      // Zeroed, so the bytes a short read leaves out stay zero.
      unsigned char record[kCellRecordBytes] = {};
      const std::size_t got = file.Read(record, kCellRecordBytes);
      field.cells[x][y] = DecodeCell(record, got);
      // Decoded before the check, so a record cut off by the file's end still fills its cell
      // before the error.
      if (got < kCellRecordBytes) throw FileError("Read beyond end of file");
    }
  }
  file.Close();
}

void ReadLevelFile(GameState& state) {
  LoadLevelCells(*state.field, LevelFileName(state.level));
}

}  // namespace krel
