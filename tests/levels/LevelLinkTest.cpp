// What carries a player's level out of the editor and back in: the link code, the
// level file's bytes and the text source, each read back to the same field, and each
// broken or hostile input refused in words.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LevelLink.h"
#include "LevelPaths.h"
#include "LevelSource.h"
#include "game/LevelFormat.h"

namespace krel::levelc {
namespace {

using levels_test::kShippedLevels;
using levels_test::LevelSourcePath;

std::string SourceText(int level) {
  std::ifstream in(LevelSourcePath(level), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

LevelGrid ShippedGrid(int level) {
  const ParseResult parsed = ParseLevelSource(SourceText(level));
  EXPECT_TRUE(parsed.problems.empty()) << LevelSourcePath(level);
  return parsed.level.grid;
}

// Every kind in every position a three-bit value can take in a byte.
LevelGrid AllKinds() {
  LevelGrid grid;
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y) grid.At(x, y) = (x * 7 + y * 3) % 6;
  return grid;
}

bool SameGrid(const LevelGrid& a, const LevelGrid& b) {
  return EncodeLevel(a) == EncodeLevel(b);
}

TEST(LevelLink, RoundTripsEveryShippedLevelAndEveryKind) {
  std::vector<LinkedLevel> levels;
  for (int level = 1; level <= levels_test::kPlayedLevels; ++level)
    levels.push_back({level, ShippedGrid(level)});
  levels.push_back({10, AllKinds()});
  for (const LinkedLevel& in : levels) {
    const std::string code = EncodeLevelLink(in);
    ASSERT_FALSE(code.empty()) << "level " << in.level;
    EXPECT_LE(code.size(), kMaxLinkLength);
    EXPECT_EQ(
        code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos)
        << code;
    const LinkRead out = DecodeLevelLink(code);
    ASSERT_TRUE(out.level) << out.error;
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.level->level, in.level);
    EXPECT_TRUE(SameGrid(out.level->grid, in.grid)) << "level " << in.level;
  }
}

TEST(LevelLink, EncodesNothingALinkCannotCarry) {
  LevelGrid grid = AllKinds();
  EXPECT_EQ(EncodeLevelLink({0, grid}), "");
  EXPECT_EQ(EncodeLevelLink({11, grid}), "");
  grid.At(40, 40) = 6;
  EXPECT_EQ(EncodeLevelLink({1, grid}), "");
  grid.At(40, 40) = -1;
  EXPECT_EQ(EncodeLevelLink({1, grid}), "");
}

// A valid code with one character changed, the way a hand-edited link breaks.
std::string WithCharacter(std::string code, std::size_t at, char c) {
  code[at] = c;
  return code;
}

TEST(LevelLink, RefusesBrokenCodesSayingWhy) {
  const std::string good = EncodeLevelLink({1, ShippedGrid(1)});
  // The format byte and the level are the first two bytes: "AQ" is format 1, and the
  // third character carries the level's low bits.
  const std::string format2 = WithCharacter(good, 1, 'g');  // 000000 10 -> format 2
  const std::string level0 = "AQA" + good.substr(3);        // 0000 0001 | 0000 ....
  const std::string level11 = "AQs" + good.substr(3);       // 0000 0001 | 0000 1011
  // Cell (1, 1) is the third byte's low three bits, the fourth character's last
  // three; its first three are cell (1, 2). Both are water (2) in level 1: "S".
  const std::string cell7 = WithCharacter(good, 3, 'X');  // 010 111: (1, 1) is 7
  struct Case {
    const char* what;
    std::string code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", "", "This link holds no level: its code is empty."},
      {"one over the limit", std::string(kMaxLinkLength + 1, 'A'),
       "This link is too long to be a level: it has 2001 characters, a level link at most 2000."},
      {"far over the limit, not even base64", std::string(100000, '%'),
       "This link is too long to be a level: it has 100000 characters, a level link at most "
       "2000."},
      {"a character outside base64url", WithCharacter(good, 10, '+'),
       "This link is damaged: character 11 ('+') can't be part of a level's code."},
      {"padding", good + "=",
       "This link is damaged: character 804 ('=') can't be part of a "
       "level's code."},
      {"a space", WithCharacter(good, 0, ' '),
       "This link is damaged: character 1 (byte 32) can't be part of a level's code."},
      {"cut short", good.substr(0, good.size() - 1),
       "This link is cut short or has extra characters: its code has 802 characters, a level's "
       "has 803."},
      {"one character", "A",
       "This link is cut short or has extra characters: its code has 1 characters, a level's "
       "has 803."},
      {"a character more", good + "A",
       "This link is cut short or has extra characters: its code has 804 characters, a level's "
       "has 803."},
      {"another format", format2,
       "This link was made by another version of the editor, which this one can't read."},
      {"level 0", level0, "This link names level 0; levels are 1 to 10."},
      {"level 11", level11, "This link names level 11; levels are 1 to 10."},
      {"a cell of value 7", cell7, "This link is damaged: cell (1, 1) holds no kind of cell."},
  };
  ASSERT_EQ(good.size(), 803u);
  ASSERT_EQ(good[3], 'S');
  for (const Case& c : cases) {
    const LinkRead read = DecodeLevelLink(c.code);
    EXPECT_FALSE(read.level) << c.what;
    EXPECT_EQ(read.error, c.message) << c.what;
  }
}

TEST(LevelBytes, ReadsExactlyALevelFileWhateverItsValues) {
  LevelGrid grid = AllKinds();
  grid.At(3, 4) = 42;
  grid.At(40, 40) = -7;
  const std::vector<unsigned char> bytes = EncodeLevel(grid);
  const GridRead read = ReadLevelBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(read.grid) << read.error;
  EXPECT_TRUE(SameGrid(*read.grid, grid));
  EXPECT_EQ(CellOutsideTheSixKinds(*read.grid),
            "cell (3, 4) holds 42, which is none of the six kinds of cell (0 to 5).");
  EXPECT_EQ(CellOutsideTheSixKinds(AllKinds()), "");

  for (const std::size_t size : {std::size_t{0}, kLevelFileBytes - 1, kLevelFileBytes + 1}) {
    std::vector<unsigned char> wrong(size + 1);  // never read past `size`
    const GridRead refused = ReadLevelBytes(wrong.data(), size);
    EXPECT_FALSE(refused.grid);
    EXPECT_EQ(refused.error,
              "A level file has 6400 bytes; this one has " + std::to_string(size) + ".");
  }
}

TEST(LevelSourceWriter, RoundTripsEveryShippedLevelWithItsTitle) {
  for (int level = 1; level <= kShippedLevels; ++level) {
    const LevelGrid grid = ShippedGrid(level);
    const std::string text = WriteLevelSource(grid, level, "My level\nsecond line ");
    EXPECT_TRUE(text.starts_with("# Level " + std::to_string(level) + ": My level second line\n"))
        << text;
    const ParseResult back = ParseLevelSource(text);
    ASSERT_TRUE(back.problems.empty()) << back.problems.front().message << "\n" << text;
    EXPECT_TRUE(SameGrid(back.level.grid, grid)) << "level " << level;
    const SourceTitle title = ReadSourceTitle(text);
    EXPECT_EQ(title.level, level);
    EXPECT_EQ(title.name, "My level second line");
  }
}

TEST(LevelSourceWriter, DefinesValuesOutsideTheLegend) {
  LevelGrid grid = AllKinds();
  grid.At(1, 1) = 42;
  grid.At(2, 1) = -2147483647 - 1;
  grid.At(40, 40) = 42;
  grid.At(5, 6) = 6;
  const std::string text = WriteLevelSource(grid, 3, "");
  EXPECT_TRUE(text.starts_with("# Level 3\ndefine ! 42\ndefine \" -2147483648\ndefine $ 6\n"))
      << text;
  const ParseResult back = ParseLevelSource(text);
  ASSERT_TRUE(back.problems.empty()) << back.problems.front().message << "\n" << text;
  EXPECT_TRUE(SameGrid(back.level.grid, grid));
  EXPECT_EQ(ReadSourceTitle(text).level, 3);
  EXPECT_EQ(ReadSourceTitle(text).name, "");

  // As many values as there are characters to define, and one more.
  LevelGrid many = AllKinds();
  for (int i = 0; i < 87; ++i) many.At(i / 40 + 1, i % 40 + 1) = 100 + i;
  const ParseResult manyBack = ParseLevelSource(WriteLevelSource(many, 1, "many"));
  ASSERT_TRUE(manyBack.problems.empty()) << manyBack.problems.front().message;
  EXPECT_TRUE(SameGrid(manyBack.level.grid, many));
  many.At(40, 40) = 1000;
  EXPECT_THROW(WriteLevelSource(many, 1, "too many"), std::length_error);
}

TEST(LevelSourceTitle, ReadsTheHeadingOnly) {
  struct Case {
    const char* text;
    std::optional<int> level;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"# Level 1: The Meadow\n#\n# Open grass\n", 1, "The Meadow"},
      {"\n#\n# Level 7\n", 7, ""},
      {"# Level 4:   spaced  \n", 4, "spaced"},
      {"# The End\n# Level 3: too late\n", std::nullopt, ""},
      {"define ! 42\n# Level 2: after a define\n", std::nullopt, ""},
      {"# Level x: not a number\n", std::nullopt, ""},
      {"# Level 5x\n", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const SourceTitle title = ReadSourceTitle(c.text);
    EXPECT_EQ(title.level, c.level) << c.text;
    EXPECT_EQ(title.name, c.name) << c.text;
  }
}

}  // namespace
}  // namespace krel::levelc
