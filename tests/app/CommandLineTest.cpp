#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/FakePlatform.h"

namespace krel {
namespace {

// One run of the parser, with what it wrote to its output and its error stream.
struct Parsed {
  std::optional<int> exitCode;
  Options options;
  std::string out, err;
};

std::string Slurp(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// `outPath` is where the output goes (the parser closes it); by default a file of the
// test's own.
Parsed Parse(std::vector<const char*> args, const char* outPath = nullptr) {
  test::TempDir dir;
  const std::string path = outPath ? outPath : dir.File("out");
  args.insert(args.begin(), "krel");
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::FILE* err = std::tmpfile();
  Parsed p;
  p.exitCode = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, out, err);
  p.err = Slurp(err);
  std::fclose(err);
  if (!p.exitCode) std::fclose(out);  // closed by the parser only when it wrote
  if (!outPath) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    p.out = text.str();
  }
  return p;
}

constexpr const char* kUsage = "usage: krel [--window] [--help] [--version]\n";

TEST(CommandLineTest, OptionsOperandsAndMistakes) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> exitCode;
    bool windowed;
    std::string err;
  };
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
    const std::string name = testing::PrintToString(c.args);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.exitCode, c.exitCode) << name;
    EXPECT_EQ(p.options.windowed, c.windowed) << name;
    EXPECT_EQ(p.err, c.err.empty() ? "" : c.err + kUsage) << name;
    EXPECT_EQ(p.out, "") << name;
  }
}

TEST(CommandLineTest, HelpAndVersionAreWrittenAndAFailedWriteIsAnError) {
  const Parsed help = Parse({"--window", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.substr(0, std::string(kUsage).size()), kUsage);
  EXPECT_NE(help.out.find("A or Start"), std::string::npos) << "the pad is told of";
  EXPECT_EQ(help.err, "");
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "krel " KREL_VERSION "\n");

  for (const char* option : {"--help", "--version"}) {
    const Parsed full = Parse({option}, "/dev/full");
    EXPECT_EQ(full.exitCode, 1) << option;
    EXPECT_EQ(full.err, "krel: write error: No space left on device\n") << option;
  }
}

}  // namespace
}  // namespace krel
