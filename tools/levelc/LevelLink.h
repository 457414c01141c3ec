#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/LevelFormat.h"

namespace krel::levelc {

// A level travels in a link's fragment; browsers and chat programs cut long
// addresses, so the code must stay well below what they keep.
inline constexpr std::size_t kMaxLinkLength = 2000;

// A level as a link carries it: the start table's row it is played with, and the
// field, of the six cell kinds only.
struct LinkedLevel {
  int level = 1;
  LevelGrid grid;
};

// Base64url text without padding: a format byte, the level, each cell in three bits,
// column by column as the level file has them, then a CRC-32 of those bytes, low byte
// first. Empty when the level is outside the start table or a cell is none of the six
// kinds: a link carries no other values.
std::string EncodeLevelLink(const LinkedLevel& level);

// Error is in words for a player, and set exactly when there is no level. A changed,
// swapped, lost or added character is refused, never read as another level; links
// of the first format, which had no check, are still read.
struct LinkRead {
  std::optional<LinkedLevel> level;
  std::string error;
};
LinkRead DecodeLevelLink(std::string_view text);

// A level file's bytes, whatever values its cells hold: the desktop's own files may
// use values of their own. Refused only when the size is wrong.
struct GridRead {
  std::optional<LevelGrid> grid;
  std::string error;
};
GridRead ReadLevelBytes(const unsigned char* data, std::size_t size);

// The first cell, column by column, that is none of the six kinds, in words
// ("cell (3, 4) holds 42, ..."), or "" when there is none.
std::string CellOutsideTheSixKinds(const LevelGrid& grid);

// The check a link carries: CRC-32 as zip and PNG compute it.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace krel::levelc
