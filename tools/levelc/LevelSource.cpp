/*
 * Turns level source text into a grid plus a list of problems, writes a grid back out as source
 * text, and reads the "# Level N: name" heading. Parsing is a single pass by Parser: it splits the
 * text into lines, reads a header of comments, blank lines and define lines, then up to kFieldSide
 * rows, and collects every syntax problem instead of stopping at the first. Defines are all read
 * before any row, so a row can only use characters defined above it. WriteLevelSource adds define
 * lines for values outside kLegend, so parsing its output gives the same grid back.
 */
#include "LevelSource.h"

#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>

namespace krel::levelc {

// Maps each rule to the tag printed in brackets after a message; the final return covers a value
// outside the enumerators.
const char* RuleTag(Rule rule) {
  switch (rule) {
    case Rule::Syntax:
      return "syntax";
    case Rule::FoodCount:
      return "food-count";
    case Rule::FoodUnreachable:
      return "food-reachable";
    case Rule::FoodInDeadEnd:
      return "food-dead-end";
    case Rule::RingGap:
      return "ring";
    case Rule::StartNotEarth:
      return "start-earth";
    case Rule::StartNoRoom:
      return "start-room";
    case Rule::ExitCount:
      return "exit-count";
    case Rule::ExitUnreachable:
      return "exit-reachable";
    case Rule::SnakeTooLong:
      return "snake-length";
  }
  return "?";
}

namespace {

// Drops one trailing '\r' per line, so CRLF sources read like LF ones. A final newline adds no
// empty line: "a\nb\n" yields "a" and "b", and empty text yields no lines at all.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Only spaces and tabs count; an empty line is blank too.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Linear search of kLegend; nullopt means the caller must look the character up among the defines.
std::optional<std::int32_t> BuiltInValue(char c) {
  for (const LegendEntry& e : kLegend)
    if (e.symbol == c) return e.value;
  return std::nullopt;
}

// Printable ASCII other than space is shown quoted, e.g. 'x'; any other byte is shown by its
// unsigned number, so a space prints as "byte 32".
std::string Quoted(char c) {
  if (c >= 0x21 && c <= 0x7e) return std::string("'") + c + "'";
  return "byte " + std::to_string(static_cast<unsigned char>(c));
}

class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

  // The header ends at the first line that is not blank, a '#' comment or a define, and that line
  // becomes row 1. Blank lines before the field are therefore skipped, but a blank line inside the
  // field is read as a row.
  ParseResult Run() {
    std::size_t i = 0;
    for (; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      if (IsBlank(line) || line.front() == '#') continue;
      // A bare "define" also goes to Define, which reports it as malformed instead of letting it
      // become a row.
      if (line.starts_with("define ") || line == "define") {
        Define(static_cast<int>(i + 1), line);
        continue;
      }
      break;
    }

    int row = 0;
    // Takes the next kFieldSide lines as rows whatever they hold; rows count from 1 to match the
    // grid's 1-based coordinates.
    for (; i < lines_.size() && row < kFieldSide; ++i) {
      ++row;
      Row(static_cast<int>(i + 1), row, lines_[i]);
    }
    if (row < kFieldSide) {
      Fail(static_cast<int>(lines_.size()), "the field has " + std::to_string(row) +
                                                " rows; it needs " + std::to_string(kFieldSide));
    }
    // Only blank lines may follow the field; the first other line is reported once and the rest
    // are not examined.
    for (; i < lines_.size(); ++i) {
      if (!IsBlank(lines_[i])) {
        Fail(static_cast<int>(i + 1), "text after the 40th row");
        break;
      }
    }
    return std::move(result_);
  }

 private:
  // Syntax problems get cell (0, 0), so FormatProblem prints only the line for them.
  void Fail(int line, std::string message) {
    result_.problems.push_back({Rule::Syntax, line, 0, 0, std::move(message)});
  }

  // "define C VALUE" binds a character to any cell value, for kinds the legend lacks.
  void Define(int line, std::string_view text) {
    // substr(6) skips the word "define". After trimming, the rest must be a printable non-space
    // character, a single space, then at least one more character, e.g. "x 5".
    const std::string_view rest = Trim(text.substr(6));
    if (rest.size() < 3 || rest[1] != ' ' || rest[0] < 0x21 || rest[0] > 0x7e) {
      Fail(line, "a define reads: define <character> <value>");
      return;
    }
    const char symbol = rest[0];
    // '#' is refused because a first row starting with it would be read as a header comment.
    if (symbol == '#' || BuiltInValue(symbol)) {
      Fail(line, Quoted(symbol) + " is already taken and can't be defined");
      return;
    }
    if (defines_.contains(symbol)) {
      Fail(line, Quoted(symbol) + " is defined twice");
      return;
    }
    const std::string_view number = Trim(rest.substr(2));
    std::int32_t value = 0;
    // from_chars takes a leading '-' but not '+', and reports out-of-range values as an error, so
    // "+5", "99999999999" and "5x" all fail here.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc{} || end != number.data() + number.size()) {
      Fail(line, "the value of " + Quoted(symbol) + " must be a 32-bit signed integer");
      return;
    }
    defines_[symbol] = value;
  }

  // The row's source line is recorded first, so even a malformed row can be pointed at. A row of
  // the wrong width is reported once, its cells up to kFieldSide are still read, and cells past a
  // short row are not written.
  void Row(int line, int y, std::string_view text) {
    result_.level.rowLine[y] = line;
    if (text.size() != static_cast<std::size_t>(kFieldSide)) {
      Fail(line, "row " + std::to_string(y) + " has " + std::to_string(text.size()) +
                     " characters; rows are " + std::to_string(kFieldSide) + " wide");
    }
    for (int x = 1; x <= kFieldSide && x <= static_cast<int>(text.size()); ++x) {
      const char c = text[x - 1];
      if (const auto v = BuiltInValue(c)) {
        result_.level.grid.At(x, y) = *v;
      } else if (const auto d = defines_.find(c); d != defines_.end()) {
        result_.level.grid.At(x, y) = d->second;
      } else {
        // Each unknown character is its own problem, carrying x and y so the message names the
        // cell.
        result_.problems.push_back(
            {Rule::Syntax, line, x, y, Quoted(c) + " is neither in the legend nor defined"});
      }
    }
  }

  // Views into the caller's text, which must outlive the Parser.
  std::vector<std::string_view> lines_;
  std::map<char, std::int32_t> defines_;
  // Run moves this out, so a Parser runs only once.
  ParseResult result_;
};

}  // namespace

ParseResult ParseLevelSource(std::string_view text) {
  return Parser(text).Run();
}

std::string FormatProblem(const Problem& problem, const std::string& file, int level) {
  std::string out = file;
  if (problem.line > 0) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // one-character literal plus std::to_string at -O2.
    out += ':';
    out += std::to_string(problem.line);
    if (problem.x > 0) {
      out += ':';
      out += std::to_string(problem.x);
    }
  }
  out += ": error: level " + std::to_string(level);
  if (problem.x > 0) {
    out += ", cell (" + std::to_string(problem.x) + ", " + std::to_string(problem.y) + ")";
  }
  out += ": " + problem.message + " [" + RuleTag(problem.kind) + "]";
  return out;
}

namespace {

// One line of text: whatever would break the heading's line is a space.
std::string OneLine(std::string_view name) {
  std::string line;
  // Control bytes and DEL become spaces after trimming, so "a\nb" becomes "a b".
  for (const char c : Trim(name)) {
    const auto byte = static_cast<unsigned char>(c);
    line += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  return line;
}

}  // namespace

std::string WriteLevelSource(const LevelGrid& grid, int level, std::string_view name) {
  std::string text = "# Level " + std::to_string(level);
  // Appended piece by piece, for GCC 12's false -Wrestrict (see FormatProblem).
  if (const std::string title = OneLine(name); !title.empty()) {
    text += ": ";
    text += title;
  }
  text += "\n";

  std::map<std::int32_t, char> symbols;
  // Legend values are mapped first, so they never get a define.
  for (const LegendEntry& e : kLegend) symbols[e.value] = e.symbol;
  // Spare characters are handed out upward from '!' in the order values first appear, row by row,
  // skipping '#' and the legend characters, which is the same set Define accepts.
  char spare = 0x21;
  for (int y = 1; y <= kFieldSide; ++y) {
    for (int x = 1; x <= kFieldSide; ++x) {
      const std::int32_t value = grid.At(x, y);
      if (symbols.contains(value)) continue;
      while (spare <= 0x7e && (spare == '#' || BuiltInValue(spare))) ++spare;
      if (spare > 0x7e) throw std::length_error("more cell values than a level source can define");
      symbols[value] = spare;
      text += "define ";
      text += spare;
      text += ' ';
      text += std::to_string(value);
      text += '\n';
      ++spare;
    }
  }
  // The blank line ends the header; Run skips it.
  text += "\n";
  for (int y = 1; y <= kFieldSide; ++y) {
    // Every value has a symbol by now, so operator[] never inserts here.
    for (int x = 1; x <= kFieldSide; ++x) text += symbols[grid.At(x, y)];
    text += '\n';
  }
  return text;
}

// Only the first line that says anything counts. "# Level 3: Maze" gives level 3 and name "Maze",
// "# Level 3" gives level 3 and no name, and "# Level 3x" returns a title with no level. Any other
// first line gives an empty title.
SourceTitle ReadSourceTitle(std::string_view text) {
  for (const std::string_view line : SplitLines(text)) {
    if (IsBlank(line)) continue;
    if (line.front() != '#') break;
    const std::string_view words = Trim(line.substr(1));
    if (words.empty()) continue;
    if (!words.starts_with("Level ")) break;
    const std::string_view rest = words.substr(6);
    SourceTitle title;
    int level = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), level);
    if (ec != std::errc{}) break;
    const std::string_view after = rest.substr(static_cast<std::size_t>(end - rest.data()));
    if (after.empty()) {
      title.level = level;
    } else if (after.front() == ':') {
      title.level = level;
      title.name = std::string(Trim(after.substr(1)));
    }
    return title;
  }
  return {};
}

}  // namespace krel::levelc
