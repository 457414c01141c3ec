// krel-levels: compiles one level source into the file the game reads, refusing levels
// that break a rule. The build compiles the shipped levels with it; players, their own.
#include <charconv>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Arguments.h"
#include "LevelCheck.h"
#include "LevelDifficulty.h"
#include "LevelSource.h"
#include "LevelWriter.h"

namespace {

using namespace krel::levelc;

constexpr const char* kUsage =
    "usage: krel-levels --level N [--out FILE.lev] SOURCE\n"
    "       krel-levels --help\n";

constexpr const char* kHelp =
    "\n"
    "Checks SOURCE, a level drawn as text (40 lines of 40 cells), as level N against\n"
    "the rules every level keeps: ten food cells, one exit, a closed deadly ring, safe\n"
    "ground and room for the starting snake, food and exit reachable. Each broken rule\n"
    "is printed with its line and column, and nothing is written.\n"
    "\n"
    "  --level N        the level the source is played as, 1 to 10: N sets where the\n"
    "                   snake starts and how long it is\n"
    "  --out FILE.lev   write the level file the game reads, if no rule is broken\n"
    "  --help           show this text and exit\n"
    "\n"
    "To play a level of your own, write it as N.lev into a folder and start the game\n"
    "in that folder with --first-level N; with --single-level too, the game plays just\n"
    "that level and quits:\n"
    "\n"
    "  krel-levels --level 3 --out mine/3.lev my-level.txt\n"
    "  cd mine && krel --first-level 3 --single-level\n"
    "\n"
    "Exit status: 0 the level is good (and written), 1 it breaks a rule, 2 a wrong\n"
    "command line or a file that can't be read or written.\n";

// Command-line mistakes go to stderr with status 2, as the help text describes.
int Usage() {
  std::cerr << kUsage;
  return 2;
}

int Help() {
  std::cout << kUsage << kHelp << std::flush;
  // Help that never arrived (a full disk, a closed pipe) is an error, as in the game.
  return std::cout ? 0 : 1;
}

// args[0] is skipped. Options may come in any order, and --help returns at once even after other
// arguments. A second source, an unknown option, or --level or --out with nothing after it is a
// usage error.
int Compile(const std::vector<std::string>& args) {
  int level = 0;
  std::string out;
  std::string source;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") {
      return Help();
    } else if (arg == "--level" && i + 1 < args.size()) {
      const std::string_view n = args[++i];
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), level);
      // Any whole number from 1 upward passes here; the upper bound is left to StartRowFor.
      // "--level 0" and "--level 3x" are usage errors.
      if (ec != std::errc{} || end != n.data() + n.size() || level < 1) return Usage();
    } else if (arg == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (!arg.starts_with("-") && source.empty()) {
      source = arg;
    } else {
      return Usage();
    }
  }
  // level is still 0 only if --level never appeared, since parsing refuses 0.
  if (level == 0 || source.empty()) return Usage();

  // Opened in binary, so the parser sees the bytes unchanged and SplitLines deals with CRLF
  // itself.
  std::ifstream in(PathFromUtf8(source), std::ios::binary);
  if (!in) {
    std::cerr << source << ": error: level " << level << ": can't read the level source\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();

  const ParseResult parsed = ParseLevelSource(text.str());
  std::vector<Problem> problems = parsed.problems;
  // Rules about the field mean little while the drawing itself is broken.
  if (problems.empty()) problems = CheckLevel(parsed.level, StartRowFor(level));
  // Every problem is printed, in the order found, before the summary.
  for (const Problem& p : problems) std::cerr << FormatProblem(p, source, level) << "\n";
  if (!problems.empty()) {
    std::cerr << source << ": level " << level << " not compiled: " << problems.size()
              << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
  }

  // The figure that keeps the levels in order of difficulty, with what it is made of.
  if (const auto start = StartRowFor(level)) {
    // Difficulty is only reported. Without a start row or a measured figure the line is left out,
    // and the exit status does not change.
    if (const auto d = MeasureDifficulty(parsed.level, *start)) {
      std::cout << source << ": level " << level << ": difficulty " << std::fixed
                << std::setprecision(1) << d->figure << " = " << d->segments << " segments x "
                << d->shortestRun << " steps / " << d->room << " cells of room\n";
    }
  }

  // Without --out the source is only checked; a failed write gives 2, like an unreadable source.
  if (!out.empty()) {
    if (const std::string err = WriteLevelFile(out, parsed.level.grid); !err.empty()) {
      std::cerr << source << ": error: level " << level << ": " << err << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments become UTF-8 first, so PathFromUtf8 can open the source on every system.
  return Compile(ArgumentsInUtf8(argc, argv));
}
