/*
 * Rejoins lines that a terminal wrapped, so a box can wrap them itself. Lines splits the text at
 * each newline, WrappedForWidth judges each pair of neighbours, and TextForABox joins a wrapped
 * pair with a space and keeps every other break.
 */
#include "os/BoxText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace krel {

namespace {

constexpr std::size_t kTerminalColumns = 80;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A trailing newline adds no empty line, which is how the last break goes.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Whether the terminal text broke between these two lines for want of room.
bool WrappedForWidth(const std::string& line, const std::string& next) {
  if (line.empty() || next.empty() || next.front() == ' ') return false;
  const std::size_t firstWord = std::min(next.find(' '), next.size());
  // Example: a 75-character line followed by a 5-letter word gives 75 + 1 + 5 = 81, which is over
  // 80, so the pair was wrapped.
  return line.size() + 1 + firstWord > kTerminalColumns;
}

}  // namespace

std::string TextForABox(const std::string& terminalText) {
  const std::vector<std::string> lines = Lines(terminalText);
  std::string laidOut;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    laidOut += lines[i];
    if (i + 1 < lines.size()) laidOut += WrappedForWidth(lines[i], lines[i + 1]) ? " " : "\n";
  }
  return laidOut;
}

}  // namespace krel
