/*
 * Tests the level field store and how level files are loaded into it. A new Field is 40 by 40 with
 * ten food left, and it reads as food wherever no level data lies, even beyond the field. Only a
 * head outside the store reads as deadly. Level files are read in binary as four-byte
 * little-endian records, column by column. A file that runs short fills what it can, then throws
 * FileError with a fixed text, and each way that opening fails has its own text. Most cases write
 * bytes into a TempDir and call LoadLevelCells, or ReadLevelFile for a level number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "common/Errors.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

namespace krel {
namespace {

using test::TempDir;

// A distinct value per cell shows the order of the records.
std::int32_t Marker(int x, int y) {
  // While y stays below 100, each cell gets its own value: (3, 7) gives 307 and (40, 40) gives
  // 4040.
  return x * 100 + y;
}

// Lays out the records in the order the file holds them, x outer and y inner, four bytes each with
// the low byte first: 1600 records, 6400 bytes.
std::vector<unsigned char> MarkedFile(std::size_t bytes) {
  std::vector<unsigned char> out;
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y)
      for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<unsigned char>(Marker(x, y) >> (8 * b)));
  // Cuts or pads to the length asked for: 6000 keeps the first 1500 records, and 6404 adds one
  // record of 0xEE bytes.
  out.resize(bytes, 0xEE);
  return out;
}

TEST(FieldTest, NewFieldIsFoodEverywhereWithItsFixedSize) {
  Field field;
  EXPECT_EQ(field.width, 40);
  EXPECT_EQ(field.height, 40);
  EXPECT_EQ(field.foodLeft, 10);
  // (41, 1) and (100, 100) lie outside the 40 by 40 field but inside the store, and they still
  // read as food.
  for (auto [x, y] : {std::pair{1, 1}, {40, 40}, {41, 1}, {1, 41}, {100, 100}})
    EXPECT_EQ(field.Cell(x, y), Food) << x << "," << y;
}

TEST(FieldTest, HeadOutsideTheStoreReadsDeadlyButTheUnusedStoreReadsAsFood) {
  Field field;
  for (auto [x, y] : {std::pair{0, 5}, {5, 0}, {101, 5}, {5, 101}, {-7, -7}})
    EXPECT_FALSE(IsSafeCell(field.CellUnderHead(x, y))) << x << "," << y;
  // Unused store cells beyond the field are not deadly under the head.
  EXPECT_EQ(field.CellUnderHead(41, 1), Food);
  EXPECT_EQ(field.CellUnderHead(100, 100), Food);
}

struct ReadCase {
  const char* name;
  std::size_t bytes;  // file length, of MarkedFile
  const char* error;  // nullptr: no error
  int cellsFromFile;  // how many cells, in file order, hold the file's value
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadLevelTest : public ::testing::TestWithParam<ReadCase> {};

// After the load, or the error it expects, cells before cellsFromFile in file order must hold
// their markers. Cells after it must read 0, not the Food of a new Field, so loading clears what
// the file never reached.
TEST_P(ReadLevelTest, StoresWhatWasReadAndReportsTheRuntimeText) {
  const ReadCase& c = GetParam();
  TempDir dir;
  test::WriteBytes(dir.File("1.lev"), MarkedFile(c.bytes));
  Field field;
  if (c.error) {
    try {
      LoadLevelCells(field, dir.File("1.lev"));
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  } else {
    LoadLevelCells(field, dir.File("1.lev"));
  }
  int index = 0;
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y, ++index) {
      // The cell at exactly cellsFromFile is not checked, since it may hold a record that was only
      // partly read.
      if (index < c.cellsFromFile) {
        ASSERT_EQ(field.Cell(x, y), Marker(x, y)) << x << "," << y;
      } else if (index > c.cellsFromFile) {
        ASSERT_EQ(field.Cell(x, y), 0) << x << "," << y;
      }
    }
  }
  // Loading cells never changes foodLeft.
  EXPECT_EQ(field.foodLeft, 10);
}

// 6400 is exactly 1600 records. 6404 carries one extra record that is ignored. 6000 holds 1500
// whole records before the error, and an empty file fails at its first record.
INSTANTIATE_TEST_SUITE_P(Lengths, ReadLevelTest,
                         ::testing::Values(ReadCase{"exact", 6400, nullptr, 1600},
                                           ReadCase{"extraBytesIgnored", 6404, nullptr, 1600},
                                           ReadCase{"short6000", 6000, "Read beyond end of file",
                                                    1500},
                                           ReadCase{"empty", 0, "Read beyond end of file", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Record (x, y) starts at byte ((x - 1) * 40 + (y - 1)) * 4: (2, 1) gives 160 and (40, 40) gives
// 6396.
TEST(ReadLevelFileTest, ColumnByColumnLittleEndian) {
  TempDir dir;
  std::vector<unsigned char> bytes(6400, 0);
  bytes[0] = 5;     // (1, 1)
  bytes[4] = 1;     // (1, 2): the cell below
  bytes[160] = 3;   // (2, 1): top of the second column
  bytes[6396] = 2;  // (40, 40)
  bytes[8] = 0xFF, bytes[9] = 0xFF, bytes[10] = 0xFF, bytes[11] = 0xFF;  // (1, 3) = -1
  bytes[12] = 0xE8, bytes[13] = 0x03;                                    // (1, 4) = 1000
  bytes[16] = 6;                                                         // (1, 5) = 6
  test::WriteBytes(dir.File("7.lev"), bytes);

  GameState state;
  state.level = 7;
  state.field = std::make_unique<Field>();
  // ReadLevelFile opens "<level>.lev" by relative name, here 7.lev, so InDir makes the temp folder
  // current for the rest of the test.
  test::InDir in(dir.Path());
  ReadLevelFile(state);
  const Field& p = *state.field;
  EXPECT_EQ(p.Cell(1, 1), 5);
  EXPECT_EQ(p.Cell(1, 2), 1);
  EXPECT_EQ(p.Cell(2, 1), 3);
  EXPECT_EQ(p.Cell(40, 40), 2);
  EXPECT_EQ(p.Cell(1, 3), -1);
  EXPECT_EQ(p.Cell(1, 4), 1000);
  EXPECT_EQ(p.Cell(1, 5), 6);
}

// Six bytes are one whole record, 4, then two bytes of the next. 0x34 and 0x12 become the low
// bytes, giving 0x1234, and (1, 3) is cleared to 0.
TEST(ReadLevelFileTest, PartialLastRecordFillsTheLowOrderBytes) {
  TempDir dir;
  test::WriteBytes(dir.File("1.lev"), {4, 0, 0, 0, 0x34, 0x12});
  Field field;
  try {
    LoadLevelCells(field, dir.File("1.lev"));
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Read beyond end of file");
  }
  EXPECT_EQ(field.Cell(1, 1), 4);
  EXPECT_EQ(field.Cell(1, 2), 0x1234);
  EXPECT_EQ(field.Cell(1, 3), 0);
}

// A missing file, a missing folder and a directory in place of the file each give a different
// text.
TEST(ReadLevelFileTest, OpeningFailuresGiveTheirTexts) {
  TempDir dir;
  const test::RefusedLevel cases[] = {
      {dir.File("3.lev"), "File not found"},
      {dir.File("nowhere/3.lev"), "Invalid filename"},
      {dir.Path(), "File access denied"},
  };
  for (const test::RefusedLevel& c : cases) test::ExpectRefused(c);
}

// Bytes that a text-mode read would change: CR LF pairs, a lone LF, and 0x1A, the
// old end-of-file mark, with more data after it.
TEST(ReadLevelFileTest, EveryByteArrivesAsItIsOnDisk) {
  TempDir dir;
  std::vector<unsigned char> bytes(6400, 0);
  const unsigned char tricky[] = {0x0D, 0x0A, 0x1A, 0x0A, 0x1A, 0x1A, 0x0D, 0x0D, 5, 0, 0, 0};
  std::copy(std::begin(tricky), std::end(tricky), bytes.begin());
  bytes[6396] = 0x1A;
  test::WriteBytes(dir.File("1.lev"), bytes);
  Field field;
  LoadLevelCells(field, dir.File("1.lev"));
  // The first four bytes, 0D 0A 1A 0A, read low byte first as 0x0A1A0A0D, with no CR LF pair
  // merged and no stop at 0x1A.
  EXPECT_EQ(field.Cell(1, 1), 0x0A1A0A0D);
  EXPECT_EQ(field.Cell(1, 2), 0x0D0D1A1A);
  // The record 5, 0, 0, 0 must compare equal to Earth.
  EXPECT_EQ(field.Cell(1, 3), Earth);
  EXPECT_EQ(field.Cell(40, 40), 0x1A);
}

TEST(ReadLevelFileTest, LevelInAFolderWithACyrillicName) {
  TempDir dir;
  const std::string folder = dir.File("\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b");  // "Игры"
  std::filesystem::create_directory(test::FsPath(folder));
  test::WriteLevel(folder + "/1.lev", test::FilledGrid(Earth));
  Field field;
  LoadLevelCells(field, folder + "/1.lev");
  EXPECT_EQ(field.Cell(40, 40), Earth);
  try {
    LoadLevelCells(field, folder + "/2.lev");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

}  // namespace
}  // namespace krel
