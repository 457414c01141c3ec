/*
 * Turns the program's arguments into Options, or into a reply that ends the program before any
 * play. Help and version give text with exit code 0. A mistake gives an error naming the argument,
 * with the usage line and exit code 2. ParseCommandLine reads the arguments left to right and
 * stops at the first reply. Mistake builds every error reply through Escaped, so a typed argument
 * is shown as written and not acted on by the terminal.
 */
#include "CommandLine.h"

namespace krel {

namespace {

constexpr const char* kUsage =
    "usage: krel [--window] [--first-level N] [--single-level] [--help] [--version]";

constexpr const char* kHelp =
    "\n\n"
    "A snake game. Eat the ten food cells of each level, then leave through the exit.\n\n"
    "  --window           start in a window instead of full screen\n"
    "  --first-level N    start each new game at level N (1 to 10) instead of 1\n"
    "  --single-level     play the first level alone, without the menu: leaving it,\n"
    "                     losing it or winning it ends the game\n"
    "  --help             show this text and exit\n"
    "  --version          show the version and exit\n\n"
    "Keys: W A S D, the arrow keys or the numeric pad steer; Enter or Space choose in\n"
    "the menu; Esc asks to leave a game; F11 switches between full screen and a\n"
    "window. A game pad plays too: the d-pad or the left stick steer, A or Start\n"
    "choose, B or Back ask to leave.\n"
    "The levels 1.lev to 10.lev, and 11.lev after the tenth, are read from the\n"
    "working directory.\n";

CommandLineReply Mistake(const char* what, const char* argument) {
  // Example: "--x" gives "krel: unknown option '--x'", a newline, the usage line, isError true and
  // exit code 2.
  return {std::string("krel: ") + what + " '" + Escaped(argument) + "'\n" + kUsage + "\n", true, 2};
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only 0x20 to 0x7E pass as they are. The backslash is escaped too, so each \x in the output
    // is an escape: ESC (0x1B) becomes \x1b, and a backslash becomes \x5c.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      constexpr char kDigits[] = "0123456789abcdef";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    }
  }
  return shown;
}

std::optional<CommandLineReply> ParseCommandLine(int argc, const char* const* argv,
                                                 Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-", a word without a dash, and anything after "--" all end here, so "krel -- x"
    // reports extra operand 'x'.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') return Mistake("extra operand", argv[i]);
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--window") {
      options.windowed = true;
    } else if (arg == "--first-level") {
      // When --first-level is the last argument, i - 1 names the option itself in the message.
      if (++i == argc) return Mistake("missing level after", argv[i - 1]);
      const std::string_view level = argv[i];
      // The levels with a start of their own: past the tenth the game has none.
      if (level.size() == 1 && level[0] >= '1' && level[0] <= '9')
        options.firstLevel = level[0] - '0';
      else if (level == "10")
        options.firstLevel = 10;
      else
        return Mistake("level must be 1 to 10, not", argv[i]);
    } else if (arg == "--single-level") {
      options.singleLevel = true;
    } else if (arg == "--help") {
      // The reply returns at once, so arguments after --help or --version are never checked.
      return CommandLineReply{std::string(kUsage) + kHelp};
    } else if (arg == "--version") {
      return CommandLineReply{std::string("krel ") + KREL_VERSION + "\n"};
    } else {
      return Mistake("unknown option", argv[i]);
    }
  }
  return std::nullopt;
}

}  // namespace krel
