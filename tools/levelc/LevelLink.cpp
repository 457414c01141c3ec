#include "LevelLink.h"

#include <array>
#include <cstdint>
#include <vector>

#include "game/Levels.h"

namespace krel::levelc {

namespace {

// Raised whenever the layout of the bytes changes, so an old link is told apart
// rather than read wrongly. Format 1 had no check; links made with it may still be
// about, so they are read as they always were.
constexpr std::uint8_t kLinkFormat = 2;
constexpr std::uint8_t kUncheckedFormat = 1;
constexpr int kBitsPerCell = 3;
constexpr std::size_t kCellCount = static_cast<std::size_t>(kFieldSide) * kFieldSide;
constexpr std::size_t kCellBytes = (kCellCount * kBitsPerCell + 7) / 8;
// The format byte, the level, the cells, and in format 2 a CRC-32 of all of them:
// 606 bytes fill 808 characters to the bit, so no character has bits to spare.
constexpr std::size_t kCheckBytes = 4;
constexpr std::size_t kUncheckedBytes = 2 + kCellBytes;
constexpr std::size_t kLinkBytes = kUncheckedBytes + kCheckBytes;

constexpr std::size_t CharactersFor(std::size_t bytes) {
  return (bytes * 8 + 5) / 6;
}

// CRC-32 as zip and PNG have it: it changes with any change of up to 32 bits in a row,
// and one changed character or two swapped neighbours change at most 12.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool IsCellKind(std::int32_t value) {
  return value >= Food && value <= Earth;
}

int SixBits(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string Base64Url(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int held = 0;
  for (const std::uint8_t b : bytes) {
    bits = (bits << 8) | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += kAlphabet[(bits >> held) & 63];
    }
  }
  if (held > 0) text += kAlphabet[(bits << (6 - held)) & 63];
  return text;
}

std::string CharacterText(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x21 && byte <= 0x7e) return std::string("'") + c + "'";
  return "byte " + std::to_string(byte);
}

// The cell index counts column by column from (1, 1), as the level file does.
int CellX(std::size_t index) {
  return static_cast<int>(index / kFieldSide) + 1;
}
int CellY(std::size_t index) {
  return static_cast<int>(index % kFieldSide) + 1;
}

std::string CellText(int x, int y) {
  return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string EncodeLevelLink(const LinkedLevel& level) {
  if (!StartRowOf(level.level)) return {};
  std::vector<std::uint8_t> bytes(kLinkBytes);
  bytes[0] = kLinkFormat;
  bytes[1] = static_cast<std::uint8_t>(level.level);
  for (std::size_t i = 0; i < kCellCount; ++i) {
    const std::int32_t kind = level.grid.At(CellX(i), CellY(i));
    if (!IsCellKind(kind)) return {};
    const std::size_t bit = i * kBitsPerCell;
    // Three bits may straddle two bytes; both halves are written low bits first.
    const unsigned value = static_cast<unsigned>(kind) << (bit % 8);
    bytes[2 + bit / 8] |= static_cast<std::uint8_t>(value);
    if (value > 0xff) bytes[2 + bit / 8 + 1] |= static_cast<std::uint8_t>(value >> 8);
  }
  const std::uint32_t check = Crc32(bytes.data(), kUncheckedBytes);
  for (std::size_t i = 0; i < kCheckBytes; ++i)
    bytes[kUncheckedBytes + i] = static_cast<std::uint8_t>(check >> (8 * i));
  return Base64Url(bytes);
}

LinkRead DecodeLevelLink(std::string_view text) {
  // Measured first: a hostile link must cost nothing to refuse.
  if (text.size() > kMaxLinkLength) {
    return {std::nullopt, "This link is too long to be a level: it has " +
                              std::to_string(text.size()) + " characters, a level link at most " +
                              std::to_string(kMaxLinkLength) + "."};
  }
  if (text.empty()) return {std::nullopt, "This link holds no level: its code is empty."};

  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int six = SixBits(text[i]);
    if (six < 0) {
      return {std::nullopt, "This link is damaged: character " + std::to_string(i + 1) + " (" +
                                CharacterText(text[i]) + ") can't be part of a level's code."};
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(six);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }

  const bool checked = bytes.empty() || bytes[0] != kUncheckedFormat;
  const std::size_t length = CharactersFor(checked ? kLinkBytes : kUncheckedBytes);
  if (!bytes.empty() && bytes[0] != kLinkFormat && bytes[0] != kUncheckedFormat) {
    return {std::nullopt,
            "This link was made by another version of the editor, which this one can't read, "
            "or it was damaged on the way."};
  }
  if (text.size() != length) {
    return {std::nullopt, "This link is cut short or has extra characters: its code has " +
                              std::to_string(text.size()) + " characters, a level's has " +
                              std::to_string(length) + "."};
  }
  // The bits of the last character past the last byte: an encoder writes them as
  // zeros, so any other value is a changed character, not another way to say the same.
  if (held > 0 && (bits & ((1u << held) - 1)) != 0) {
    return {std::nullopt, "This link is damaged: its last character (" +
                              CharacterText(text.back()) + ") can't end a level's code."};
  }

  if (checked) {
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < kCheckBytes; ++i)
      check |= static_cast<std::uint32_t>(bytes[kUncheckedBytes + i]) << (8 * i);
    if (check != Crc32(bytes.data(), kUncheckedBytes)) {
      return {std::nullopt,
              "This link is damaged: a character in it was changed, lost or swapped on the way, "
              "so it isn't the level that was sent. Ask for the link again."};
    }
  }
  LinkedLevel level;
  level.level = bytes[1];
  if (!StartRowOf(level.level)) {
    return {std::nullopt, "This link names level " + std::to_string(level.level) +
                              "; levels are 1 to " + std::to_string(kLevelCount) + "."};
  }
  for (std::size_t i = 0; i < kCellCount; ++i) {
    const std::size_t bit = i * kBitsPerCell;
    unsigned value = bytes[2 + bit / 8];
    if (bit / 8 + 1 < kCellBytes) value |= static_cast<unsigned>(bytes[2 + bit / 8 + 1]) << 8;
    const auto kind = static_cast<std::int32_t>((value >> (bit % 8)) & 7);
    if (!IsCellKind(kind)) {
      return {std::nullopt,
              "This link is damaged: " + CellText(CellX(i), CellY(i)) + " holds no kind of cell."};
    }
    level.grid.At(CellX(i), CellY(i)) = kind;
  }
  return {level, {}};
}

GridRead ReadLevelBytes(const unsigned char* data, std::size_t size) {
  if (size != kLevelFileBytes) {
    return {std::nullopt, "A level file has " + std::to_string(kLevelFileBytes) +
                              " bytes; this one has " + std::to_string(size) + "."};
  }
  LevelGrid grid;
  std::size_t at = 0;
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y) {
      grid.At(x, y) = DecodeCell(data + at, kCellRecordBytes);
      at += kCellRecordBytes;
    }
  }
  return {grid, {}};
}

std::string CellOutsideTheSixKinds(const LevelGrid& grid) {
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y) {
      const std::int32_t value = grid.At(x, y);
      if (!IsCellKind(value)) {
        return CellText(x, y) + " holds " + std::to_string(value) +
               ", which is none of the six kinds of cell (0 to 5).";
      }
    }
  }
  return {};
}

}  // namespace krel::levelc
