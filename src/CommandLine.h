#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace krel {

struct Options {
  bool windowed = false;
};

// Reads the command line into `options`. `--` ends the options; the game takes no
// other arguments. --help and --version write to `out` and close it; a mistake on
// the command line, or a failed write, is told on `err`. Returns the exit code when
// the program ends here (0, 1 for a failed write, 2 for a mistake), nothing when it
// goes on to play.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options,
                                    std::FILE* out, std::FILE* err);

// `text` with every byte that is not printable ASCII, and the backslash, written as
// \xHH: what a player typed, shown without letting it drive the terminal.
std::string Escaped(std::string_view text);

}  // namespace krel
