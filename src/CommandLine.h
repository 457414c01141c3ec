#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace krel {

struct Options {
  bool windowed = false;
  // Where a new game starts: a player's own level, put in place of that number's file.
  int firstLevel = 1;
  // That level alone, with no menu: leaving it, losing it or winning it ends the program.
  bool singleLevel = false;
};

// What the program answers when the command line ends it before any play: the text
// for whoever started it (--help, --version, a mistake) and the exit code.
struct CommandLineReply {
  std::string text;
  bool isError = false;
  int exitCode = 0;  // 0, or 2 for a mistake
};

// Reads the command line into `options`. `--` ends the options; the game takes no
// other arguments. Returns the reply when the program ends here, nothing when it goes
// on to play.
std::optional<CommandLineReply> ParseCommandLine(int argc, const char* const* argv,
                                                 Options& options);

// `text` with every byte that is not printable ASCII, and the backslash, written as
// \xHH: what a player typed, shown without letting it drive the terminal.
std::string Escaped(std::string_view text);

}  // namespace krel
