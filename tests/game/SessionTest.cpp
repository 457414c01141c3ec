/*
 * Tests the session flow around play: NewGame, StartLevel, Die, CompleteLevel and the pause ticks
 * that follow them. Each test runs in a temp folder, made current by InDir, that holds 1.lev to
 * 4.lev. These are earth fields that carry their level number at (10, 10), so a test can tell
 * which file was read. A pause after a death or a win ends at the count of 90000. A death pause
 * draws its screen once, at 50000, and at its end takes a life and replays the level. After the
 * last life it returns to the menu, or ends the program in single-level mode.
 */
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "game/Play.h"
#include "game/Session.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

namespace krel {
namespace {

using test::FakeHost;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int level = 1; level <= 4; ++level) {
      auto grid = test::EarthLevel();
      // The level number at (10, 10) shows later which file a field came from.
      grid.At(10, 10) = level;  // tells the levels apart
      test::WriteLevel(dir.File(std::to_string(level) + ".lev"), grid);
    }
  }
  // Each call is one pause tick, so Pause(90000) runs a pause to its end.
  void Pause(int ticks) {
    for (int i = 0; i < ticks; ++i) PauseTick(state, host);
  }

  // dir is declared before in, so the folder exists before InDir enters it. Members are destroyed
  // in reverse order, so InDir leaves the folder before TempDir removes it.
  test::TempDir dir;
  test::InDir in{dir.Path()};
  GameState state;
  FakeHost host;
};

TEST_F(SessionTest, NewGameStartsLevelOneWithThreeLives) {
  state.mode = Mode::Menu;
  state.phase = Phase::LevelCompletePause;
  state.tickCount = 123;
  NewGame(state);
  EXPECT_EQ(state.mode, Mode::InGame);
  EXPECT_EQ(state.lives, 3);
  EXPECT_EQ(state.level, 1);
  EXPECT_EQ(state.field->Cell(10, 10), 1);
  EXPECT_EQ(state.snake->length, 10);
  // NewGame sets mode, lives, level, field and snake, but it leaves phase and tickCount as they
  // were.
  EXPECT_EQ(state.phase, Phase::LevelCompletePause) << "a new game leaves the pause state alone";
  EXPECT_EQ(state.tickCount, 123);
}

// A player's own level in place of level N's file: its start row's snake, three lives,
// and a death plays it again rather than the level before it.
TEST_F(SessionTest, ANewGameStartsAtTheChosenFirstLevel) {
  for (const std::int32_t first : {1, 3, 4}) {
    state.firstLevel = first;
    NewGame(state);
    EXPECT_EQ(state.level, first);
    EXPECT_EQ(state.lives, 3);
    EXPECT_EQ(state.field->Cell(10, 10), first) << "read from " << first << ".lev";
    EXPECT_EQ(state.snake->length, StartRowOf(first)->length);
    EXPECT_EQ(state.startX, StartRowOf(first)->startX);
    // Die with lives left, then a whole pause, must replay firstLevel and take one life.
    Die(state);
    Pause(90000);
    EXPECT_EQ(state.level, first) << "the same level again";
    EXPECT_EQ(state.lives, 2);
  }
}

TEST_F(SessionTest, ATurnTakenAfterALevelsLastStepBlocksTurningInTheNext) {
  // The permission is never reset at a level start: as the last level left it.
  for (bool permission : {true, false}) {
    // canTurn is set before StartLevel and must still hold after it.
    state.canTurn = permission;
    state.level = 1;
    StartLevel(state);  // level 2, heading up
    host.held = input::kLeft;
    // With a rate of 2 no step is taken, so only the turn can change the direction.
    host.rate = 2;  // no step period yet: only the turn can happen
    PlayUpdate(state, host);
    EXPECT_EQ(state.snake->direction, permission ? Direction::Left : Direction::Up) << permission;
  }
}

TEST_F(SessionTest, BrokenLevelFileLeavesTheStartDone) {
  // StartLevel moves the level on before it reads the file, so level 4 asks for 5.lev.
  state.level = 4;  // asks for 5.lev, which is missing
  try {
    StartLevel(state);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  // Even though the read throws, the level number, a fresh field and level 5's 50-segment snake
  // are all in place. The field still reads Food where no file data arrived.
  EXPECT_EQ(state.level, 5);
  ASSERT_TRUE(state.field && state.snake);
  EXPECT_EQ(state.snake->length, 50);
  EXPECT_EQ(state.field->Cell(20, 20), Food);
}

TEST_F(SessionTest, DeathPauseCostsALifeAndRepeatsTheLevel) {
  state.lives = 3;
  state.level = 3;
  StartLevel(state);                  // level 4
  state.field->Cell(10, 11) = Water;  // something play changed
  // Keeps the old field's address to show the field is not replaced until the pause ends.
  const Field* old = state.field.get();
  Die(state);
  Pause(49999);
  EXPECT_EQ(host.pauseScreens, 0);
  Pause(1);
  EXPECT_EQ(host.pauseScreens, 1);
  // Reaching 50000 draws the screen but leaves lives alone.
  EXPECT_EQ(state.lives, 3) << "the life is counted at the end";
  Pause(39999);
  EXPECT_EQ(host.pauseScreens, 1) << "drawn at the count of 50000 only";
  EXPECT_EQ(state.phase, Phase::DeathPause);
  EXPECT_EQ(state.field.get(), old);
  Pause(1);
  EXPECT_EQ(state.lives, 2);
  EXPECT_EQ(state.level, 4);
  EXPECT_EQ(state.phase, Phase::Play);
  EXPECT_EQ(state.tickCount, 0);
  // The Water set at (10, 11) is gone, because the replay reads 4.lev again into a new field.
  EXPECT_EQ(state.field->Cell(10, 11), Earth) << "the field is read again";
  EXPECT_EQ(state.field->Cell(10, 10), 4);
  EXPECT_EQ(state.mode, Mode::InGame);
  EXPECT_EQ(host.polls, 0) << "a pause reads no keys";
}

TEST_F(SessionTest, FourthDeathEndsTheGame) {
  // With no lives left, the death takes lives to -1, and that sends the game to the menu.
  state.lives = 0;
  state.level = 3;
  StartLevel(state);
  Die(state);
  Pause(90000);
  EXPECT_EQ(state.lives, -1);
  EXPECT_EQ(state.mode, Mode::Menu);
  EXPECT_EQ(state.highlighted, MenuEntry::Start);
  EXPECT_EQ(state.level, 4) << "the level reached is kept";
}

TEST_F(SessionTest, PastTheLastLevelTheMenuShowsAndTheLastStartStays) {
  test::WriteLevel(dir.File("11.lev"), test::EarthLevel());
  // Completing level 10 leads to level 11, which has no start row, so the snake is laid out from
  // these startX and startY. The head lands at (startX + 1, startY - 10), so 27, 39 gives (28,
  // 29), just as 24, 35 gives level 1's (25, 25).
  state.level = 10;  // as level 10's start leaves it
  state.startX = 27;
  state.startY = 39;
  state.highlighted = MenuEntry::Exit;
  CompleteLevel(state);
  Pause(90000);
  EXPECT_EQ(state.level, 11);
  EXPECT_EQ(state.mode, Mode::Menu);
  EXPECT_EQ(state.highlighted, MenuEntry::Start);
  EXPECT_EQ(state.snake->length, 0);
  EXPECT_EQ(state.snake->direction, Direction::Up);
  EXPECT_EQ(state.startX, 27);
  EXPECT_EQ(state.startY, 39);
  EXPECT_EQ(state.snake->segments[1], (Snake::Segment{28, 29})) << "laid out from the last start";
}

// StartLevel moves 2 on to 3, and the win moves 3 on to 4. Lives stay at 1.
TEST_F(SessionTest, CompletedLevelLeadsToTheNext) {
  state.lives = 1;
  state.level = 2;
  StartLevel(state);
  CompleteLevel(state);
  Pause(90000);
  EXPECT_EQ(state.level, 4);
  EXPECT_EQ(state.lives, 1);
  EXPECT_EQ(state.field->Cell(10, 10), 4);
  EXPECT_EQ(state.phase, Phase::Play);
}

// A single level ends the program where another game would go on: after its win, and
// after its last life; a death with lives left plays it again.
TEST_F(SessionTest, ASingleLevelEndsTheProgramWithItsWinOrItsLastLife) {
  struct Case {
    const char* what;
    std::int32_t lives;
    bool died;
    bool ends;
  };
  // A win always ends a single level. A death ends it only when no life is left.
  const Case cases[] = {
      {"won", 3, false, true},
      {"won on the last life", 0, false, true},
      {"died with lives left", 2, true, false},
      {"died on the last life", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both host and state are reset for each case, so ended and the sounds never carry over
    // between cases.
    host = FakeHost{};
    state = GameState{};
    state.singleLevel = true;
    state.firstLevel = 3;
    NewGame(state);
    state.lives = c.lives;
    if (c.died)
      Die(state);
    else
      CompleteLevel(state);
    // One tick short of 90000 the program must still be running, for every case.
    Pause(89999);
    EXPECT_FALSE(host.ended) << "the pause is shown whole";
    Pause(1);
    EXPECT_EQ(host.ended, c.ends);
    EXPECT_EQ(state.mode, Mode::InGame) << "no menu";
    EXPECT_EQ(state.level, 3) << "never another level";
    if (!c.ends) {
      EXPECT_EQ(state.lives, c.lives - 1);
      EXPECT_EQ(state.phase, Phase::Play);
    }
  }
}

}  // namespace
}  // namespace krel
