// The level checker and compiler on small broken fields: each broken rule is caught
// on its own and says where.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelCheck.h"
#include "LevelDifficulty.h"
#include "LevelPaths.h"
#include "LevelSource.h"
#include "LevelWriter.h"
#include "game/LevelFormat.h"
#include "game/Levels.h"

namespace krel::levelc {
namespace {

// Level 1's start: the head at (25, 25), the body down column 25 to row 34.
constexpr StartRow kStart{10, 24, 35};

// A small valid level: water ring, earth inside, ten food away from the start,
// the exit at the top.
std::vector<std::string> ValidRows() {
  // Rows are indexed [y - 1][x - 1]. The ring is '~' on all four edges and '.' fills the inside.
  std::vector<std::string> rows(kFieldSide, std::string(kFieldSide, '.'));
  for (int i = 0; i < kFieldSide; ++i) {
    rows[0][i] = rows[kFieldSide - 1][i] = '~';
    rows[i][0] = rows[i][kFieldSide - 1] = '~';
  }
  // For i from 0 to 9 the row index is 4 to 22, so the food sits in column 6 on rows 5, 7, ...,
  // 23, away from level 1's snake in column 25.
  for (int i = 0; i < 10; ++i) rows[4 + 2 * i][5] = '*';  // column 6, rows 5..23
  rows[1][19] = 'E';                                      // (20, 2)
  return rows;
}

// x is the column and y the row, both counted from 1, as the game's cells are.
void Set(std::vector<std::string>& rows, int x, int y, char c) {
  rows[y - 1][x - 1] = c;
}

std::string Source(const std::vector<std::string>& rows, const std::string& header = "") {
  std::string text = "# a test field\n" + header + "\n";
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

constexpr int kHeaderLines = 2;  // the comment and the blank line before the rows

std::string Messages(const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems) out += std::string(RuleTag(p.kind)) + ": " + p.message + "\n";
  return out;
}

// Parses with no header and checks against level 1's start unless another start is given. Any
// parse problem fails the test before the check runs.
std::vector<Problem> Check(const std::vector<std::string>& rows, StartRow start = kStart) {
  const ParseResult parsed = ParseLevelSource(Source(rows));
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front().message;
  return CheckLevel(parsed.level, start);
}

struct AcceptedCase {
  const char* name;
  void (*change)(std::vector<std::string>&);
};

// Close calls the rules must let through.
const AcceptedCase kAccepted[] = {
    {"TheFixtureAsItIs", [](auto&) {}},
    {"FoodInABayTwoWide",
     [](auto& r) {
       // Moves the food at (6, 5) to (30, 2), so the count stays at ten. Mushroom walls in columns
       // 28 and 31, rows 2 to 5, leave a bay two columns wide, which is wide enough to turn back
       // in.
       Set(r, 6, 5, '.');
       Set(r, 30, 2, '*');
       for (int y = 2; y <= 5; ++y) {
         Set(r, 28, y, 'M');
         Set(r, 31, y, 'M');
       }
     }},
    {"FoodInTheAlleyToTheExit",
     [](auto& r) {
       // Puts the moved food in a one-wide water alley in column 20 that leads to the exit at (20,
       // 2). A dead end with the exit at its end is allowed.
       Set(r, 6, 5, '.');
       Set(r, 20, 3, '*');
       for (int y = 2; y <= 5; ++y) {
         Set(r, 19, y, '~');
         Set(r, 21, y, '~');
       }
     }},
    {"AnyValueAsLongAsItIsDeadly",
     [](auto& r) {
       // '?' is not one of the built-in characters. HasNoProblem's header defines it as 77, so the
       // ring's bottom edge carries a value with no meaning of its own, and the check must still
       // count it as deadly.
       for (int x = 1; x <= kFieldSide; ++x) Set(r, x, kFieldSide, '?');
     }},
};

class AcceptedLevel : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedLevel, HasNoProblem) {
  std::vector<std::string> rows = ValidRows();
  GetParam().change(rows);
  // Only the accepted cases parse with the define of '?', because AnyValueAsLongAsItIsDeadly
  // depends on it.
  const ParseResult parsed = ParseLevelSource(Source(rows, "define ? 77\n"));
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().message;
  const std::vector<Problem> problems = CheckLevel(parsed.level, kStart);
  EXPECT_TRUE(problems.empty()) << Messages(problems);
}

INSTANTIATE_TEST_SUITE_P(Rules, AcceptedLevel, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  void (*breakIt)(std::vector<std::string>&);
  Rule expected;
  int x;  // 0: a problem of the whole level
  int y;
  const char* says;
};

// Each case changes ValidRows so that it breaks one rule only, and gives where the problem is and
// some words its message must hold.
const BrokenCase kBroken[] = {
    {"NineFood", [](auto& r) { Set(r, 6, 5, '.'); }, Rule::FoodCount, 0, 0, "has 9 food"},
    {"ElevenFood", [](auto& r) { Set(r, 30, 10, '*'); }, Rule::FoodCount, 0, 0, "has 11 food"},
    {"GapInTheRing", [](auto& r) { Set(r, 40, 17, '.'); }, Rule::RingGap, 40, 17, "ring is open"},
    {"GapAtACorner",
     [](auto& r) {
       // Two open cells next to each other are reported once, at the first one, with a count of
       // the rest.
       Set(r, 1, 1, '.');
       Set(r, 2, 1, '.');
     },
     Rule::RingGap, 1, 1, "(and 1 more)"},
    {"FoodUnderTheStart",
     [](auto& r) {
       // Level 1's segment k starts at (25, 24 + k), so (25, 31) holds segment 7. Food is moved
       // there from (6, 5) to keep the count at ten.
       Set(r, 6, 5, '.');
       Set(r, 25, 31, '*');
     },
     Rule::StartNotEarth, 25, 31, "segment 7 starts here on food"},
    {"HeadInWater", [](auto& r) { Set(r, 25, 25, '~'); }, Rule::StartNotEarth, 25, 25,
     "head starts here on water"},
    {"NoRoomAboveTheHead", [](auto& r) { Set(r, 25, 22, 'M'); }, Rule::StartNoRoom, 25, 22,
     "3 cells above its head"},
    {"NoExit", [](auto& r) { Set(r, 20, 2, '.'); }, Rule::ExitCount, 0, 0, "no exit"},
    {"TwoExits", [](auto& r) { Set(r, 30, 30, 'E'); }, Rule::ExitCount, 30, 30, "second exit"},
    {"ExitWalledIn",
     [](auto& r) {
       // Sand on the three open sides of (20, 2) walls in the exit, since the ring closes its
       // fourth side above.
       Set(r, 19, 2, 's');
       Set(r, 21, 2, 's');
       Set(r, 20, 3, 's');
     },
     Rule::ExitUnreachable, 20, 2, "exit can't be reached"},
    {"FoodOnAnIsland",
     [](auto& r) {
       // Water on all four sides of (35, 35) cuts the food off from everywhere.
       Set(r, 6, 5, '.');
       Set(r, 35, 35, '*');
       for (const auto& [x, y] : {std::pair{34, 35}, {36, 35}, {35, 34}, {35, 36}})
         Set(r, x, y, '~');
     },
     Rule::FoodUnreachable, 35, 35, "food can't be reached"},
    {"FoodInAPocket",
     [](auto& r) {
       // Mushrooms left and right of (30, 2), with the ring above, leave one way in from below, a
       // pocket one cell wide.
       Set(r, 6, 5, '.');
       Set(r, 30, 2, '*');
       Set(r, 29, 2, 'M');
       Set(r, 31, 2, 'M');
     },
     Rule::FoodInDeadEnd, 30, 2, "dead end one cell wide"},
    {"FoodDeepInABlindAlley",
     [](auto& r) {
       // Sand in columns 29 and 31, rows 2 to 5, makes a one-wide alley four cells deep with the
       // food at its closed end.
       Set(r, 6, 5, '.');
       Set(r, 30, 2, '*');
       for (int y = 2; y <= 5; ++y) {
         Set(r, 29, y, 's');
         Set(r, 31, y, 's');
       }
     },
     Rule::FoodInDeadEnd, 30, 2, "can't turn back"},
};

class BrokenLevel : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevel, GivesItsOwnProblem) {
  const BrokenCase& c = GetParam();
  std::vector<std::string> rows = ValidRows();
  c.breakIt(rows);
  const std::vector<Problem> problems = Check(rows);
  ASSERT_EQ(problems.size(), 1u) << Messages(problems);
  const Problem& p = problems.front();
  EXPECT_EQ(p.kind, c.expected) << RuleTag(p.kind);
  EXPECT_EQ(p.x, c.x);
  EXPECT_EQ(p.y, c.y);
  EXPECT_EQ(p.line, c.x > 0 ? kHeaderLines + c.y : 0);
  EXPECT_NE(p.message.find(c.says), std::string::npos) << p.message;
}

INSTANTIATE_TEST_SUITE_P(Rules, BrokenLevel, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelChecker, RefusesAStartTooLongForTheFood) {
  // 101 segments would need 111 once all ten food are eaten.
  const std::vector<Problem> problems = Check(ValidRows(), {101, 24, 35});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, Rule::SnakeTooLong);
  EXPECT_NE(problems[0].message.find("111"), std::string::npos) << problems[0].message;
}

// An all-earth field breaks the ring, food and exit rules. An empty result therefore shows that
// level 11's start, which comes after the last level with a start row, asks for no checks at all.
TEST(LevelChecker, AsksNothingOfTheFieldAfterTheLastLevel) {
  const ParseResult parsed =
      ParseLevelSource(Source(std::vector<std::string>(kFieldSide, std::string(kFieldSide, '.'))));
  ASSERT_TRUE(parsed.problems.empty());
  EXPECT_TRUE(CheckLevel(parsed.level, StartRowFor(11)).empty());
  EXPECT_TRUE(StartRowFor(10).has_value());
}

TEST(LevelChecker, LaysTheStartOutAsTheGameDoes) {
  // Ten columns of ten: down the first from the head, up the second, and so on.
  const std::vector<FieldCell> cells = StartLayout({30, 1, 38});
  ASSERT_EQ(cells.size(), 30u);
  EXPECT_EQ(cells[0], (FieldCell{2, 28}));
  EXPECT_EQ(cells[9], (FieldCell{2, 37}));
  EXPECT_EQ(cells[10], (FieldCell{3, 37}));
  EXPECT_EQ(cells[19], (FieldCell{3, 28}));
  EXPECT_EQ(cells[20], (FieldCell{4, 28}));
  EXPECT_EQ(cells[29], (FieldCell{4, 37}));
}

// The figure is segments times run over room, rounded to one decimal. For the fixture, 20 * 56 /
// 1444 = 0.78, which gives 0.8. The 20 segments are level 1's ten plus ten food.
struct DifficultyCase {
  const char* name;
  void (*change)(std::vector<std::string>&);
  int room;  // the snake is 20 long grown on every one of them
  int run;
  double figure;
};

// 38 * 38 is the inside of the ring, 1444 cells, all of them room in the fixture.
const DifficultyCase kDifficulty[] = {
    // Head (25, 25) to the bottom food (6, 23), up the column, across to the exit.
    {"TheFixture", [](auto&) {}, 38 * 38, 21 + 18 + 17, 0.8},
    {"AOneWideCorridorIsNoRoom",
     [](auto& r) {
       // Walls in columns 30 and 32, rows 2 to 10, take 18 cells away. The corridor between them,
       // column 31 rows 2 to 10, takes 9 more: 1444 - 18 - 9 = 1417, and 20 * 56 / 1417 = 0.79,
       // which gives 0.8.
       for (int y = 2; y <= 10; ++y) {
         Set(r, 30, y, 'M');
         Set(r, 32, y, 'M');
       }
     },
     38 * 38 - 18 - 9, 56, 0.8},
    {"AWallToGoRoundThroughAOneWideGap",
     [](auto& r) {
       // A sand wall in column 15, rows 2 to 38, takes 37 cells away and leaves one gap at (15,
       // 39), which is not counted as room. The run of 152 steps gives 20 * 152 / 1406 = 2.16,
       // which rounds to 2.2.
       for (int y = 2; y <= 38; ++y) Set(r, 15, y, 's');
     },
     38 * 38 - 37 - 1, 49 + 18 + 85, 2.2},
    // Nearest first would eat (22, 25) and come back past the head: 53 steps.
    {"TheBestOrderIsNotNearestFirst",
     [](auto& r) {
       // Clears the food column, puts food at (22, 25) and along row 25 from 29 to 37, and moves
       // the exit to (2, 25). The best run of 47 steps gives 20 * 47 / 1444 = 0.65, which rounds
       // to 0.7.
       for (int i = 0; i < 10; ++i) Set(r, 6, 5 + 2 * i, '.');
       Set(r, 22, 25, '*');
       for (int x = 29; x <= 37; ++x) Set(r, x, 25, '*');
       Set(r, 20, 2, '.');
       Set(r, 2, 25, 'E');
     },
     38 * 38, 12 + 15 + 20, 0.7},
};

class LevelDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(LevelDifficulty, CountsTheRoomAndTheShortestRun) {
  const DifficultyCase& c = GetParam();
  std::vector<std::string> rows = ValidRows();
  c.change(rows);
  const ParseResult parsed = ParseLevelSource(Source(rows));
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().message;
  const std::optional<Difficulty> d = MeasureDifficulty(parsed.level, kStart);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->segments, 20);
  EXPECT_EQ(d->room, c.room);
  EXPECT_EQ(d->shortestRun, c.run);
  EXPECT_DOUBLE_EQ(d->figure, c.figure);
}

INSTANTIATE_TEST_SUITE_P(Measure, LevelDifficulty, ::testing::ValuesIn(kDifficulty),
                         [](const auto& info) { return std::string(info.param.name); });

// In one copy the bottom food at (6, 23) is ringed by water. In the other the exit is walled in
// with sand. Neither level can be won, so neither has a figure.
TEST(LevelDifficultyOf, ALevelThatCannotBeWonHasNoFigure) {
  std::vector<std::string> food = ValidRows();
  for (const auto& [x, y] : {std::pair{5, 23}, {7, 23}, {6, 22}, {6, 24}}) Set(food, x, y, '~');
  std::vector<std::string> exit = ValidRows();
  for (const auto& [x, y] : {std::pair{19, 2}, {21, 2}, {20, 3}}) Set(exit, x, y, 's');
  for (const auto& rows : {food, exit}) {
    const ParseResult parsed = ParseLevelSource(Source(rows));
    ASSERT_TRUE(parsed.problems.empty());
    EXPECT_FALSE(MeasureDifficulty(parsed.level, kStart).has_value());
  }
}

struct SyntaxCase {
  const char* name;
  std::string text;
  int line;
  const char* says;
};

// Repeats the same row count times, each one ending with a newline.
std::string Rows(int count, const std::string& row = std::string(kFieldSide, '.')) {
  std::string text;
  for (int i = 0; i < count; ++i) text += row + "\n";
  return text;
}

const std::string kRow(kFieldSide, '.');

class BrokenSource : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(BrokenSource, IsRefusedWithItsLine) {
  const SyntaxCase& c = GetParam();
  const ParseResult parsed = ParseLevelSource(c.text);
  ASSERT_EQ(parsed.problems.size(), 1u);
  EXPECT_EQ(parsed.problems[0].kind, Rule::Syntax);
  EXPECT_EQ(parsed.problems[0].line, c.line);
  EXPECT_NE(parsed.problems[0].message.find(c.says), std::string::npos)
      << parsed.problems[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, BrokenSource,
    ::testing::Values(
        SyntaxCase{"ShortRow", "# x\n" + Rows(3) + kRow.substr(1) + "\n" + Rows(36), 5,
                   "row 4 has 39 characters"},
        SyntaxCase{"LongRow", Rows(39) + kRow + ".\n", 40, "row 40 has 41"},
        SyntaxCase{"TooFewRows", Rows(39), 39, "39 rows"},
        SyntaxCase{"TextAfterTheField", Rows(40) + "\n~~~\n", 42, "after the 40th row"},
        SyntaxCase{"UnknownCharacter", Rows(7) + "..x" + kRow.substr(3) + "\n" + Rows(32), 8,
                   "'x' is neither in the legend"},
        SyntaxCase{"DefineATakenCharacter", "define ~ 9\n" + Rows(40), 1, "already taken"},
        SyntaxCase{"DefineWithoutANumber", "define x many\n" + Rows(40), 1, "32-bit"},
        SyntaxCase{"DefineOutOfRange", "define x 2147483648\n" + Rows(40), 1, "32-bit"},
        SyntaxCase{"DefineTwice", "define x 9\ndefine x 10\n" + Rows(40), 2, "defined twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSource, ReadsDefinedValuesAndWindowsLineEnds) {
  std::string rows;
  // Row 3 has '?' in column 3. Every line ends with CR LF, and those ends must not count as
  // characters of the row.
  for (int y = 1; y <= kFieldSide; ++y) rows += (y == 3 ? "..?" + kRow.substr(3) : kRow) + "\r\n";
  const ParseResult parsed = ParseLevelSource("# odd\r\ndefine ? -7\r\n\r\n" + rows);
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().message;
  EXPECT_EQ(parsed.level.grid.At(3, 3), -7);
  EXPECT_EQ(parsed.level.grid.At(3, 2), Earth);
  EXPECT_EQ(parsed.level.rowLine[1], 4);
}

// The Problem fields are kind, line, x, y and message. The line and x become the
// "file:line:column" prefix, and both are left out when the line is 0.
TEST(LevelSource, FormatsAProblemLikeACompiler) {
  const Problem p{Rule::RingGap, 12, 40, 9, "the deadly ring is open"};
  EXPECT_EQ(FormatProblem(p, "levels/03.txt", 3),
            "levels/03.txt:12:40: error: level 3, cell (40, 9): the deadly ring is open [ring]");
  const Problem whole{Rule::FoodCount, 0, 0, 0, "the level has 9 food cells"};
  EXPECT_EQ(FormatProblem(whole, "levels/03.txt", 3),
            "levels/03.txt: error: level 3: the level has 9 food cells [food-count]");
}

// EncodeLevel must match the reader's layout: ((x - 1) * 40 + (y - 1)) * 4 puts (2, 3) at byte
// 168, low byte first. -2 is stored as FE FF FF FF.
TEST(LevelFile, PutsEachCellWhereTheGameReadsIt) {
  LevelGrid grid;
  grid.At(2, 3) = 0x01020304;
  grid.At(40, 40) = -2;
  const std::vector<unsigned char> bytes = EncodeLevel(grid);
  ASSERT_EQ(bytes.size(), 6400u);
  const std::size_t at = ((2 - 1) * 40 + (3 - 1)) * 4;
  EXPECT_EQ(bytes[at], 0x04);
  EXPECT_EQ(bytes[at + 1], 0x03);
  EXPECT_EQ(bytes[at + 2], 0x02);
  EXPECT_EQ(bytes[at + 3], 0x01);
  EXPECT_EQ(bytes[6396], 0xfe);
  EXPECT_EQ(bytes[6399], 0xff);
}

// The compiler as the build runs it: exit code, messages and the file it leaves.
class Compiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    dir =
        std::filesystem::temp_directory_path() / ("krel_levelc_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  struct Run {
    int status;
    std::string output;
  };

  // Runs the compiler binary named by KREL_LEVELC with stderr merged into the output. The status
  // is -1 when popen fails or the compiler does not exit normally.
  Run Compile(const std::string& text, int level) {
    const auto source = dir / "level.txt";
    // The temporary stream is closed at the end of this statement, so the source is fully on disk
    // before the compiler runs.
    std::ofstream(source) << text;
    const std::string command = std::string(KREL_LEVELC) + " --level " + std::to_string(level) +
                                " --out " + (dir / "out.lev").string() + " " + source.string() +
                                " 2>&1";
    Run run{-1, {}};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // The compiler leaves no output file when it refuses a level.
  bool Wrote() const { return std::filesystem::exists(dir / "out.lev"); }

  std::filesystem::path dir;
};

TEST_F(Compiler, WritesAValidLevel) {
  const Run run = Compile(Source(ValidRows()), 1);
  EXPECT_EQ(run.status, 0) << run.output;
  // 20 segments times 56 steps over 1444 cells is 0.78, printed as 0.8.
  EXPECT_EQ(run.output, (dir / "level.txt").string() +
                            ": level 1: difficulty 0.8 = 20 segments x 56 steps / 1444 cells of "
                            "room\n");
  ASSERT_TRUE(Wrote());
  EXPECT_EQ(std::filesystem::file_size(dir / "out.lev"), kLevelFileBytes);
}

TEST_F(Compiler, FailsOnABrokenLevelSayingWhereAndWritesNothing) {
  std::vector<std::string> rows = ValidRows();
  Set(rows, 6, 5, '.');
  Set(rows, 1, 12, '.');
  const Run run = Compile(Source(rows), 1);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("level.txt:14:1: error: level 1, cell (1, 12): the deadly ring"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("the level has 9 food cells"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("not compiled: 2 problems"), std::string::npos) << run.output;
  EXPECT_FALSE(Wrote());
}

TEST_F(Compiler, ChecksTheFieldAgainstTheLevelsOwnStart) {
  // Sand just above where level 4's head starts, nowhere near level 1's snake.
  std::vector<std::string> rows = ValidRows();
  // Level 4's head starts at (2, 28), so sand at (2, 26) leaves it too little room above. Level
  // 1's snake in column 25 does not care.
  Set(rows, 2, 26, 's');
  EXPECT_EQ(Compile(Source(rows), 1).status, 0);
  const Run run = Compile(Source(rows), 4);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("cell (2, 26): the snake sets off upwards from (2, 28)"),
            std::string::npos)
      << run.output;
  // Past the last level nothing is played, so nothing is asked of the field.
  EXPECT_EQ(Compile(Source(std::vector<std::string>(kFieldSide, kRow)), 11).status, 0);
}

// What the editor offers for download, a level file and its written source, agree
// byte for byte with what the compiler makes of that source.
TEST_F(Compiler, CompilesAWrittenSourceToTheSameBytes) {
  // Every shipped level is parsed from its source. A copy of level 1 is then added with 42 and -1
  // in the ring, values that no built-in character stands for, so WriteLevelSource must write
  // defines for them.
  std::vector<std::pair<int, LevelGrid>> levels;
  for (int level = 1; level <= levels_test::kShippedLevels; ++level) {
    std::ifstream in(levels_test::LevelSourcePath(level), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    levels.emplace_back(level, ParseLevelSource(text).level.grid);
  }
  // A deadly value of the desktop's own in the ring, which the source must define.
  LevelGrid defined = levels.front().second;
  defined.At(1, 1) = 42;
  defined.At(40, 40) = -1;
  levels.emplace_back(1, defined);

  for (const auto& [level, grid] : levels) {
    // The written source must compile without a problem, and the bytes must equal EncodeLevel of
    // the same grid.
    const std::string text = WriteLevelSource(grid, level, "Downloaded");
    const Run run = Compile(text, level);
    ASSERT_EQ(run.status, 0) << run.output << text;
    std::ifstream out(dir / "out.lev", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(out), {}};
    EXPECT_EQ(bytes, EncodeLevel(grid)) << "level " << level;
  }
}

}  // namespace
}  // namespace krel::levelc
