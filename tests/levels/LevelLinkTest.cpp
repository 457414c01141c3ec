// What carries a player's level out of the editor and back in: the link code, the
// level file's bytes and the text source, each read back to the same field, and each
// broken or hostile input refused in words.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// A parse problem is reported with EXPECT, so the test goes on with whatever grid the parser
// produced.
LevelGrid ShippedGrid(int level) {
  const ParseResult parsed = ParseLevelSource(SourceText(level));
  EXPECT_TRUE(parsed.problems.empty()) << LevelSourcePath(level);
  return parsed.level.grid;
}

// Every kind in every position a three-bit value can take in a byte.
LevelGrid AllKinds() {
  LevelGrid grid;
  // Cell (x, y) gets (7x + 3y) mod 6, always 0 to 5; for example (1, 1) gets 10 mod 6 = 4 and (1,
  // 2) gets 13 mod 6 = 1.
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y) grid.At(x, y) = (x * 7 + y * 3) % 6;
  return grid;
}

// Two grids count as the same when their encoded level bytes are equal.
bool SameGrid(const LevelGrid& a, const LevelGrid& b) {
  return EncodeLevel(a) == EncodeLevel(b);
}

TEST(LevelLink, RoundTripsEveryShippedLevelAndEveryKind) {
  std::vector<LinkedLevel> levels;
  for (int level = 1; level <= levels_test::kPlayedLevels; ++level)
    levels.push_back({level, ShippedGrid(level)});
  // Level 10 travels with AllKinds, so both the highest level number and every cell value cross
  // the link.
  levels.push_back({10, AllKinds()});
  for (const LinkedLevel& in : levels) {
    const std::string code = EncodeLevelLink(in);
    ASSERT_FALSE(code.empty()) << "level " << in.level;
    EXPECT_LE(code.size(), kMaxLinkLength);
    // Only base64url characters may appear, and '=' padding is not among them.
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
  // Levels 0 and 11 lie outside 1 to 10, and cell values 6 and -1 lie outside the six kinds; each
  // of these gives an empty code.
  EXPECT_EQ(EncodeLevelLink({0, grid}), "");
  EXPECT_EQ(EncodeLevelLink({11, grid}), "");
  grid.At(40, 40) = 6;
  EXPECT_EQ(EncodeLevelLink({1, grid}), "");
  grid.At(40, 40) = -1;
  EXPECT_EQ(EncodeLevelLink({1, grid}), "");
}

// A character's index in this alphabet is its six-bit value.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A code's bytes and back, to build codes the editor never writes.
std::vector<std::uint8_t> BytesOf(const std::string& code) {
  // Each character adds six bits, and once eight are held the top eight become a byte. Fewer than
  // eight bits left at the end are dropped, which undoes CodeOf's zero padding. Only the low bits
  // of the uint32 are used, so bits shifted out at the top do no harm. The code must hold alphabet
  // characters only.
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : code) {
    bits = (bits << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return bytes;
}

std::string CodeOf(const std::vector<std::uint8_t>& bytes) {
  std::string code;
  std::uint32_t bits = 0;
  int held = 0;
  for (const std::uint8_t b : bytes) {
    // Each byte adds eight bits and every full six become a character; 602 bytes give 4816 bits,
    // which is 802 characters with four bits over.
    bits = (bits << 8) | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      code += kAlphabet[(bits >> held) & 63];
    }
  }
  // The leftover bits are shifted up and padded with zeros, so those four bits become an 803rd
  // character whose low two bits are zero.
  if (held > 0) code += kAlphabet[(bits << (6 - held)) & 63];
  return code;
}

// The bytes with one changed and the check made right again: what only a wrong
// encoder, or a forger, could send.
std::string Rechecked(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  // The check is CRC-32 over all but the last four bytes, stored least significant byte first; a
  // check of 0x11223344 is written as 44 33 22 11.
  const std::uint32_t check = Crc32(bytes.data(), bytes.size() - 4);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(check >> (8 * i));
  return CodeOf(bytes);
}

// The first format: the same bytes without the check.
std::string UncheckedCode(const LinkedLevel& level) {
  // Dropping the four check bytes and marking format 1 turns a 606-byte code of 808 characters
  // into a 602-byte code of 803 characters.
  std::vector<std::uint8_t> bytes = BytesOf(EncodeLevelLink(level));
  bytes.resize(bytes.size() - 4);
  bytes[0] = 1;
  return CodeOf(bytes);
}

std::string WithCharacter(std::string code, std::size_t at, char c) {
  code[at] = c;
  return code;
}

TEST(LevelLink, TheCheckIsZipsCrc32) {
  const std::string text = "123456789";
  // 0xCBF43926 is the well-known CRC-32 check value for the text "123456789".
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
}

// However a shipped level's link is damaged by one change, the damage is refused: no
// link reads as a level other than the one sent.
TEST(LevelLink, RefusesEveryChangedCharacterSwapAndCut) {
  for (const int number : {1, 10}) {
    const std::string good = EncodeLevelLink({number, ShippedGrid(number)});
    // 808 characters carry exactly 606 bytes, so a good link has no spare bits that could change
    // without changing a byte.
    ASSERT_EQ(good.size(), 808u);
    std::map<std::string, std::size_t> tried;
    std::vector<std::string> read;
    const auto refuse = [&](const std::string& code, const std::string& what) {
      // Tries are counted by the first word of their description, which gives the keys
      // "character", "characters" and "cut" read in the report below.
      ++tried[what.substr(0, what.find(' '))];
      const LinkRead r = DecodeLevelLink(code);
      // A damaged code counts as read if it yields a level or is refused without a reason.
      if (r.level || r.error.empty()) read.push_back(what);
    };
    for (std::size_t at = 0; at < good.size(); ++at) {
      // Each position takes all 63 other characters, which is 808 × 63 = 50904 codes per level.
      for (const char c : kAlphabet) {
        if (c != good[at])
          refuse(WithCharacter(good, at, c), "character " + std::to_string(at + 1) + " as " + c);
      }
    }
    for (std::size_t at = 0; at + 1 < good.size(); ++at) {
      if (good[at] == good[at + 1]) continue;  // the same link
      std::string swapped = good;
      std::swap(swapped[at], swapped[at + 1]);
      refuse(swapped, "characters " + std::to_string(at + 1) + " and " + std::to_string(at + 2));
    }
    // Every prefix from empty to one character short is tried, 808 cuts in all.
    for (std::size_t size = 0; size < good.size(); ++size)
      refuse(good.substr(0, size), "cut to " + std::to_string(size));
    EXPECT_EQ(read, std::vector<std::string>{}) << "level " << number << ": read as a level";
    std::cout << "level " << number
              << ", damaged links tried, all to be refused: " << tried["character"]
              << " single changed characters, " << tried["characters"] << " neighbours swapped, "
              << tried["cut"] << " cuts; read as a level: " << read.size() << "\n";
  }
}

TEST(LevelLink, ReadsLinksOfTheFirstFormat) {
  for (int level = 1; level <= levels_test::kPlayedLevels; ++level) {
    const LevelGrid grid = ShippedGrid(level);
    const std::string old = UncheckedCode({level, grid});
    // 803 characters hold the 602 bytes, and the last character has its two low bits spare.
    ASSERT_EQ(old.size(), 803u);
    const LinkRead read = DecodeLevelLink(old);
    ASSERT_TRUE(read.level) << read.error;
    EXPECT_EQ(read.level->level, level);
    EXPECT_TRUE(SameGrid(read.level->grid, grid)) << "level " << level;
  }
}

TEST(LevelLink, RefusesBrokenCodesSayingWhy) {
  const std::string good = EncodeLevelLink({1, ShippedGrid(1)});
  const std::vector<std::uint8_t> bytes = BytesOf(good);
  const std::string old = UncheckedCode({1, ShippedGrid(1)});
  // Format 1's 602 bytes leave the low two bits of its last character spare.
  const char spareSet = kAlphabet[kAlphabet.find(old.back()) | 1];
  const std::string oldSpareBit = WithCharacter(old, old.size() - 1, spareSet);
  const std::string spareMessage = std::string("This link is damaged: its last character ('") +
                                   spareSet + "') can't end a level's code.";
  // Cell (1, 1) is the third byte's low three bits; in level 1 it is water (2).
  ASSERT_EQ(bytes[2] & 7, 2);
  struct Case {
    const char* what;
    std::string code;
    std::string message;
  };
  // The cases fix the order of the checks. The 100000 '%' code is refused for its length, not its
  // characters, so an overlong code is caught first. The padded code has 809 characters but is
  // refused for its '=', so bad characters are caught before a wrong length.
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
       "This link is damaged: character 809 ('=') can't be part of a level's code."},
      {"a space", WithCharacter(good, 0, ' '),
       "This link is damaged: character 1 (byte 32) can't be part of a level's code."},
      {"cut short", good.substr(0, good.size() - 1),
       "This link is cut short or has extra characters: its code has 807 characters, a level's "
       "has 808."},
      {"one character", "A",
       "This link is cut short or has extra characters: its code has 1 characters, a level's "
       "has 808."},
      {"a character more", good + "A",
       "This link is cut short or has extra characters: its code has 809 characters, a level's "
       "has 808."},
      {"an old link cut short", old.substr(0, 802),
       "This link is cut short or has extra characters: its code has 802 characters, a level's "
       "has 803."},
      {"a character changed", WithCharacter(good, 400, good[400] == 'A' ? 'B' : 'A'),
       "This link is damaged: a character in it was changed, lost or swapped on the way, so it "
       "isn't the level that was sent. Ask for the link again."},
      {"an old link's spare bits set", oldSpareBit, spareMessage},
      {"another format", Rechecked(bytes, 0, 3),
       "This link was made by another version of the editor, which this one can't read, or it "
       "was damaged on the way."},
      {"level 0", Rechecked(bytes, 1, 0), "This link names level 0; levels are 1 to 10."},
      {"level 11", Rechecked(bytes, 1, 11), "This link names level 11; levels are 1 to 10."},
      {"a cell of value 7", Rechecked(bytes, 2, static_cast<std::uint8_t>(bytes[2] | 7)),
       "This link is damaged: cell (1, 1) holds no kind of cell."},
  };
  // A recheck that changes nothing must read cleanly, so each refusal below comes from the changed
  // value and not from Rechecked itself.
  ASSERT_EQ(DecodeLevelLink(Rechecked(bytes, 1, 1)).error, "") << "the forger's tool works";
  for (const Case& c : cases) {
    const LinkRead read = DecodeLevelLink(c.code);
    EXPECT_FALSE(read.level) << c.what;
    EXPECT_EQ(read.error, c.message) << c.what;
  }
}

TEST(LevelBytes, ReadsExactlyALevelFileWhateverItsValues) {
  LevelGrid grid = AllKinds();
  // Reading bytes checks only their count, so 42 and -7 are read back as they are;
  // CellOutsideTheSixKinds then reports one such cell, (3, 4) holding 42.
  grid.At(3, 4) = 42;
  grid.At(40, 40) = -7;
  const std::vector<unsigned char> bytes = EncodeLevel(grid);
  const GridRead read = ReadLevelBytes(bytes.data(), bytes.size());
  ASSERT_TRUE(read.grid) << read.error;
  EXPECT_TRUE(SameGrid(*read.grid, grid));
  EXPECT_EQ(CellOutsideTheSixKinds(*read.grid),
            "cell (3, 4) holds 42, which is none of the six kinds of cell (0 to 5).");
  EXPECT_EQ(CellOutsideTheSixKinds(AllKinds()), "");

  // Empty, one byte short and one byte over are each refused with the same message, which names
  // the size.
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
    // The title's newline becomes a space and its trailing space is dropped, so "My level\nsecond
    // line " is headed "My level second line".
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
  // The smallest 32-bit int, written this way because the literal 2147483648 doesn't fit an int.
  grid.At(2, 1) = -2147483647 - 1;
  grid.At(40, 40) = 42;
  grid.At(5, 6) = 6;
  const std::string text = WriteLevelSource(grid, 3, "");
  // Each value outside the legend gets one define line, so 42 is defined once though it appears
  // twice, and the define characters run '!', '"', '$', passing over '#'.
  EXPECT_TRUE(text.starts_with("# Level 3\ndefine ! 42\ndefine \" -2147483648\ndefine $ 6\n"))
      << text;
  const ParseResult back = ParseLevelSource(text);
  ASSERT_TRUE(back.problems.empty()) << back.problems.front().message << "\n" << text;
  EXPECT_TRUE(SameGrid(back.level.grid, grid));
  EXPECT_EQ(ReadSourceTitle(text).level, 3);
  EXPECT_EQ(ReadSourceTitle(text).name, "");

  // As many values as there are characters to define, and one more.
  LevelGrid many = AllKinds();
  // Values 100 to 186 overwrite cells (1, 1) to (3, 7): i = 86 gives x = 86 / 40 + 1 = 3 and y =
  // 86 % 40 + 1 = 7.
  for (int i = 0; i < 87; ++i) many.At(i / 40 + 1, i % 40 + 1) = 100 + i;
  const ParseResult manyBack = ParseLevelSource(WriteLevelSource(many, 1, "many"));
  ASSERT_TRUE(manyBack.problems.empty()) << manyBack.problems.front().message;
  EXPECT_TRUE(SameGrid(manyBack.level.grid, many));
  // 1000 is an 88th value outside the legend, one more than there are characters to define, so
  // writing throws length_error.
  many.At(40, 40) = 1000;
  EXPECT_THROW(WriteLevelSource(many, 1, "too many"), std::length_error);
}

TEST(LevelSourceTitle, ReadsTheHeadingOnly) {
  struct Case {
    const char* text;
    std::optional<int> level;
    const char* name;
  };
  // The cases show the rules: blank lines and bare '#' lines before the heading are passed over,
  // and any other line ends the search. The number must be followed by a colon or by the end of
  // the line, and the name is trimmed.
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
