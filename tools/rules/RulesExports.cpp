// The level rules as the editor page calls them: the compiler's checks, the link, the
// level file, the text source and the planner's proof, over plain C calls. Cells come
// and go as 1600 bytes, column by column as the level file has them; everything else
// comes in as UTF-8 text and goes out as JSON, kept until the next call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "LevelCheck.h"
#include "LevelLink.h"
#include "LevelProof.h"
#include "LevelSource.h"
#include "game/LevelFormat.h"
#include "game/Levels.h"

namespace krel::rules {

namespace {

#include "ShippedLevels.inc"

constexpr std::size_t kCells = static_cast<std::size_t>(kFieldSide) * kFieldSide;

// The answer handed back to the page; the page copies it out before its next call.
std::string answer;

const char* Answer(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Json(int value) {
  return std::to_string(value);
}

std::string Error(std::string_view message) {
  return "{\"error\":" + Json(message) + "}";
}

LevelGrid GridOf(const unsigned char* cells) {
  LevelGrid grid;
  for (std::size_t i = 0; i < kCells; ++i)
    grid.At(static_cast<int>(i / kFieldSide) + 1, static_cast<int>(i % kFieldSide) + 1) = cells[i];
  return grid;
}

// Only for grids of the six kinds, which fit a byte.
void PutCells(const LevelGrid& grid, unsigned char* cells) {
  for (std::size_t i = 0; i < kCells; ++i) {
    cells[i] = static_cast<unsigned char>(
        grid.At(static_cast<int>(i / kFieldSide) + 1, static_cast<int>(i % kFieldSide) + 1));
  }
}

std::string LevelRange() {
  return "levels are 1 to " + std::to_string(kLevelCount);
}

}  // namespace

}  // namespace krel::rules

using namespace krel;
using namespace krel::rules;

extern "C" {

// [{tag, message, x, y}]: every rule the level breaks; x and y 0 for the whole level.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_check(int level, const unsigned char* cells) {
  const auto start = levelc::StartRowFor(level);
  if (!start)
    return Answer("[{\"tag\":\"level\",\"message\":" + Json(LevelRange()) + ",\"x\":0,\"y\":0}]");
  levelc::SourceLevel source;
  source.grid = GridOf(cells);
  std::string out = "[";
  for (const levelc::Problem& p : levelc::CheckLevel(source, start)) {
    if (out.size() > 1) out += ',';
    out += "{\"tag\":" + Json(levelc::RuleTag(p.kind)) + ",\"message\":" + Json(p.message) +
           ",\"x\":" + Json(p.x) + ",\"y\":" + Json(p.y) + "}";
  }
  return Answer(out + "]");
}

// [{x, y}]: the snake's start cells, head first; none for a level outside the table.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_start_layout(int level) {
  std::string out = "[";
  if (const auto start = levelc::StartRowFor(level)) {
    for (const levelc::FieldCell c : levelc::StartLayout(*start)) {
      if (out.size() > 1) out += ',';
      out += "{\"x\":" + Json(c.x) + ",\"y\":" + Json(c.y) + "}";
    }
  }
  return Answer(out + "]");
}

// The link's code, or "" when the level or a cell is outside what a link carries.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_encode_link(int level, const unsigned char* cells) {
  return Answer(levelc::EncodeLevelLink({level, GridOf(cells)}));
}

// {level} with the cells in `cells`, or {error}.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_decode_link(const char* text, unsigned char* cells) {
  const levelc::LinkRead read = levelc::DecodeLevelLink(text);
  if (!read.level) return Answer(Error(read.error));
  PutCells(read.level->grid, cells);
  return Answer("{\"level\":" + Json(read.level->level) + "}");
}

// The level file's 6400 bytes into `bytes`.
EMSCRIPTEN_KEEPALIVE void krel_rules_lev_file(const unsigned char* cells, unsigned char* bytes) {
  const std::vector<unsigned char> file = EncodeLevel(GridOf(cells));
  std::copy(file.begin(), file.end(), bytes);
}

// {} with the cells in `cells`, or {error}: a wrong size or a cell of none of the kinds.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_read_lev(const unsigned char* bytes, std::size_t size,
                                                     unsigned char* cells) {
  const levelc::GridRead read = levelc::ReadLevelBytes(bytes, size);
  if (!read.grid) return Answer(Error(read.error));
  if (const std::string outside = levelc::CellOutsideTheSixKinds(*read.grid); !outside.empty())
    return Answer(Error("This level file can't be edited: " + outside));
  PutCells(*read.grid, cells);
  return Answer("{}");
}

// The text source the level compiler reads.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_source_text(int level, const unsigned char* cells,
                                                        const char* name) {
  // Bytes outside the six kinds never reach here from the editor; written as defines,
  // they could outnumber the characters there are for them.
  const LevelGrid grid = GridOf(cells);
  if (const std::string outside = levelc::CellOutsideTheSixKinds(grid); !outside.empty())
    return Answer(Error(outside));
  return Answer("{\"text\":" + Json(levelc::WriteLevelSource(grid, level, name)) + "}");
}

// {level?, name} with the cells in `cells`, or {error}: a source that does not read,
// or that defines a value none of the six kinds has.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_read_source(const char* text, unsigned char* cells) {
  const levelc::ParseResult parsed = levelc::ParseLevelSource(text);
  if (!parsed.problems.empty()) {
    const levelc::Problem& p = parsed.problems.front();
    std::string message = "This level source doesn't read: ";
    if (p.line > 0) message += "line " + std::to_string(p.line) + ": ";
    message += p.message;
    if (parsed.problems.size() > 1)
      message += " (and " + std::to_string(parsed.problems.size() - 1) + " more problems)";
    return Answer(Error(message + "."));
  }
  if (const std::string outside = levelc::CellOutsideTheSixKinds(parsed.level.grid);
      !outside.empty())
    return Answer(Error("This level source can't be edited: " + outside));
  PutCells(parsed.level.grid, cells);
  const levelc::SourceTitle title = levelc::ReadSourceTitle(text);
  std::string out = "{\"name\":" + Json(title.name);
  if (title.level && StartRowOf(*title.level)) out += ",\"level\":" + Json(*title.level);
  return Answer(out + "}");
}

// {level, name} with the shipped level's cells in `cells`, or {error} for a number
// that names none.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_shipped(int level, unsigned char* cells) {
  if (level < 1 || level > static_cast<int>(std::size(kShippedSources)))
    return Answer(
        Error("There is no shipped level " + std::to_string(level) + "; " + LevelRange() + "."));
  const std::string_view text = kShippedSources[level - 1];
  const levelc::ParseResult parsed = levelc::ParseLevelSource(text);
  if (!parsed.problems.empty()) return Answer(Error(parsed.problems.front().message));
  PutCells(parsed.level.grid, cells);
  return Answer("{\"level\":" + Json(level) +
                ",\"name\":" + Json(levelc::ReadSourceTitle(text).name) + "}");
}

// {won, moves, eaten, stuck: {x, y}, why}; moves as the letters U, D, L and R.
EMSCRIPTEN_KEEPALIVE const char* krel_rules_prove(int level, const unsigned char* cells) {
  const planner::Proof proof = planner::ProveLevel(level, GridOf(cells));
  return Answer(std::string("{\"won\":") + (proof.won ? "true" : "false") +
                ",\"moves\":" + Json(planner::MoveLetters(proof.moves)) +
                ",\"eaten\":" + Json(proof.eaten) + ",\"stuck\":{\"x\":" + Json(proof.stuckAt.x) +
                ",\"y\":" + Json(proof.stuckAt.y) + "},\"why\":" + Json(proof.why) + "}");
}

}  // extern "C"
