/*
 * Checks ParseCommandLine from the outside: each run puts the program name in front of the
 * arguments, parses into fresh Options and compares both the optional reply and the options left
 * behind. A reply means the program stops with that exit code and text; no reply means the game
 * goes on with the parsed options. The table test covers operands, unknown options, the level
 * option's bounds and how bytes a terminal would act on are escaped in messages. The second test
 * checks the help and version replies and how the help text fits a terminal and a box.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "os/BoxText.h"

namespace krel {
namespace {

// One run of the parser.
struct Parsed {
  // Empty when the parser lets the game start; set when it answers instead with help, a version
  // line or a mistake.
  std::optional<CommandLineReply> reply;
  Options options;
};

// Prepends "krel" as argv[0], since the parser sees the arguments as main would; args outlives the
// call, so args.data() stays valid throughout it.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "krel");
  Parsed p;
  p.reply = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options);
  return p;
}

// Every mistake's reply ends with this line, after its own one-line message.
constexpr const char* kUsage =
    "usage: krel [--window] [--first-level N] [--single-level] [--help] [--version]\n";

TEST(CommandLineTest, OptionsOperandsAndMistakes) {
  // An empty exitCode means no reply is expected; err is the message before the usage line;
  // firstLevel and singleLevel are compared only when no reply is expected.
  struct Case {
    std::vector<const char*> args;
    std::optional<int> exitCode;
    bool windowed;
    std::string err;
    int firstLevel = 1;
    bool singleLevel = false;
  };
  // The table shows the rules: '--' ends the options and nothing may follow it, any word not
  // starting with '--' is an operand (even '-'), options take no '=value', and a level is accepted
  // only as written 1 to 10, so '05' and '' fail. A repeated --first-level keeps the last one, so
  // 7 then 3 gives 3.
  const Case cases[] = {
      {{}, std::nullopt, false, ""},
      {{"--window"}, std::nullopt, true, ""},
      {{"--window", "--"}, std::nullopt, true, ""},
      {{"--"}, std::nullopt, false, ""},
      {{"--", "--window"}, 2, false, "krel: extra operand '--window'\n"},
      {{"--", "--"}, 2, false, "krel: extra operand '--'\n"},
      {{"1.lev"}, 2, false, "krel: extra operand '1.lev'\n"},
      {{"-"}, 2, false, "krel: extra operand '-'\n"},
      {{"--windowed"}, 2, false, "krel: unknown option '--windowed'\n"},
      {{"-w"}, 2, false, "krel: unknown option '-w'\n"},
      // A terminal's escape sequence, a line break, a backslash and bytes past ASCII are
      // shown, not sent.
      {{"--\x1b]0;owned\x07\x1b[2J"},
       2,
       false,
       "krel: unknown option '--\\x1b]0;owned\\x07\\x1b[2J'\n"},
      {{"--a\nb\\c"}, 2, false, "krel: unknown option '--a\\x0ab\\x5cc'\n"},
      {{"--\x7f~"}, 2, false, "krel: unknown option '--\\x7f~'\n"},
      // The levels that have a start of their own, written as a player types them.
      {{"--first-level", "10", "--window"}, std::nullopt, true, "", 10},
      {{"--first-level", "1"}, std::nullopt, false, "", 1},
      {{"--first-level", "7", "--first-level", "3"}, std::nullopt, false, "", 3},
      {{"--first-level"}, 2, false, "krel: missing level after '--first-level'\n"},
      {{"--first-level", "0"}, 2, false, "krel: level must be 1 to 10, not '0'\n"},
      {{"--first-level", "11"}, 2, false, "krel: level must be 1 to 10, not '11'\n"},
      {{"--first-level", "-3"}, 2, false, "krel: level must be 1 to 10, not '-3'\n"},
      {{"--first-level", "05"}, 2, false, "krel: level must be 1 to 10, not '05'\n"},
      {{"--first-level", ""}, 2, false, "krel: level must be 1 to 10, not ''\n"},
      {{"--first-level", "--window"}, 2, false, "krel: level must be 1 to 10, not '--window'\n"},
      {{"--single-level", "--first-level", "4"}, std::nullopt, false, "", 4, true},
      {{"--single-level"}, std::nullopt, false, "", 1, true},
      {{"--single-level=1"}, 2, false, "krel: unknown option '--single-level=1'\n"},
      {{"--first-level=3"}, 2, false, "krel: unknown option '--first-level=3'\n"},
      {{"--gr\xc3\xb6\xc3\x9f\x65", "--window"},
       2,
       false,
       "krel: unknown option '--gr\\xc3\\xb6\\xc3\\x9fe'\n"},
      {{"\x9b"
        "31m"},
       2,
       false,
       "krel: extra operand '\\x9b31m'\n"},
  };
  for (const Case& c : cases) {
    // Each failure message names its case by the printed argument list.
    const std::string name = testing::PrintToString(c.args);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.reply.has_value(), c.exitCode.has_value()) << name;
    // windowed is compared even on a mistake: the case with '--window' after an unknown option
    // expects it still false.
    EXPECT_EQ(p.options.windowed, c.windowed) << name;
    if (!c.exitCode) {
      EXPECT_EQ(p.options.firstLevel, c.firstLevel) << name;
      EXPECT_EQ(p.options.singleLevel, c.singleLevel) << name;
    }
    // A disagreement over whether there is a reply was reported just above; the reply's fields are
    // compared only when both sides have one.
    if (!p.reply || !c.exitCode) continue;
    EXPECT_EQ(p.reply->exitCode, *c.exitCode) << name;
    EXPECT_TRUE(p.reply->isError) << name;
    EXPECT_EQ(p.reply->text, c.err + kUsage) << name;
  }
}

// Where the text goes, and a failed write's exit code, are the real program's:
// tests/CMakeLists.txt runs it with its output on a full disk.
TEST(CommandLineTest, HelpAndVersionAreTheReply) {
  // --help after --window still gives the help reply with exit code 0.
  const Parsed help = Parse({"--window", "--help"});
  ASSERT_TRUE(help.reply);
  EXPECT_EQ(help.reply->exitCode, 0);
  EXPECT_FALSE(help.reply->isError);
  EXPECT_EQ(help.reply->text.substr(0, std::string(kUsage).size()), kUsage);
  EXPECT_NE(help.reply->text.find("A or Start"), std::string::npos) << "the pad is told of";
  EXPECT_NE(help.reply->text.find("11.lev"), std::string::npos) << "as the manual page says";
  // An 80-column terminal shows every line whole; a box on Windows gets the paragraphs
  // whole and wraps them itself, the options and the last line each on a line.
  std::size_t start = 0;
  // Walks the text line by line; end - start is a line's length without its '\n', and text after
  // the last '\n' is not measured.
  for (std::size_t end; (end = help.reply->text.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 80u) << help.reply->text.substr(start, end - start);
  // The box text is expected to join each paragraph's wrapped lines into one line while the option
  // lines and their indented continuations keep their breaks.
  const std::string box = TextForABox(help.reply->text);
  EXPECT_NE(box.find("\nKeys: W A S D, the arrow keys or the numeric pad steer; Enter or Space "
                     "choose in the menu;"),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("B or Back ask to leave.\nThe levels"), std::string::npos) << box;
  EXPECT_NE(box.find("\n  --first-level N    start each new game at level N (1 to 10) instead "
                     "of 1\n  --single-level     play the first level alone, without the menu: "
                     "leaving it,\n                     losing it or winning it ends the game\n"
                     "  --help             show this text and exit\n"),
            std::string::npos)
      << box;
  // An unknown option after --version does not turn the reply into a mistake: the reply is the
  // version line alone, with exit code 0.
  const Parsed version = Parse({"--version", "--bogus"});
  ASSERT_TRUE(version.reply);
  EXPECT_EQ(version.reply->exitCode, 0);
  EXPECT_EQ(version.reply->text, "krel " KREL_VERSION "\n");
}

}  // namespace
}  // namespace krel
