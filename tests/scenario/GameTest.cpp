#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

#include "Game.h"
#include "Program.h"
#include "common/Errors.h"
#include "common/Input.h"
#include "game/GameState.h"
#include "game/LevelFormat.h"
#include "game/Levels.h"
#include "game/Play.h"
#include "game/Session.h"
#include "presentation/Layout.h"
#include "shell/Controls.h"
#include "shell/DrawnDialogs.h"
#include "support/Deadline.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"
#include "support/VirtualPad.h"

namespace krel {

// The way a step went, in words, when a test of the snake's steps fails.
static void PrintTo(Direction d, std::ostream* os) {
  static constexpr const char* kNames[] = {"up", "down", "left", "right"};
  *os << kNames[static_cast<int>(d)];
}

namespace {

class ScriptedDialogs final : public Dialogs {
 public:
  Answer Confirm(const std::string& text) override {
    questions.push_back(text);
    if (drawn) return drawn->Confirm(text);
    if (whileOpen) whileOpen();
    if (answers.empty()) return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowError(const std::string& text, const std::string& caption) override {
    errors.push_back(caption + ": " + text);
    if (whileOpen) whileOpen();
  }
  bool QuitRequested() const override { return quit; }
  std::function<void()> whileOpen;  // what the player does while the box is open
  Dialogs* drawn = nullptr;         // when set, the questions are asked there
  bool quit = false;
  std::deque<Answer> answers;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

// The whole game headless: the real game and its tick, a clock, keys, boxes and a
// display set by the test, in a working directory of the test's own.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameEnvironment env;
    env.assetDir = KREL_ASSET_DIR;
    env.clock = [this] {
      if (clockHook) clockHook();
      return now;
    };
    env.keyboard = [this]() -> const std::uint8_t* { return focused ? keys.data() : nullptr; };
    env.pads = pads.get();
    env.boxes = &boxes;
    env.makeDisplay = [this] {
      auto d = std::make_unique<HeadlessDisplay>();
      display = d.get();
      return d;
    };
    env.openSound = openSound;
    env.soundMayOpen = [this] { return soundMayOpen; };
    env.firstLevel = firstLevel;
    env.singleLevel = singleLevel;
    env.timeFormat = TimeFormatFromLocaleData("%H:%M:%S", "", "", "");
    env.now = [] { return std::tm{}; };
    game = std::make_unique<Game>(std::move(env));
    state = &game->State();
    game->SoundList().onPlay = [this](Sound n) { sounds.emplace_back(NameOf(n)); };
    game->Show();
  }
  // Idle passes, the clock moving `ms` each (16 ms: about 62 frames a second).
  void Tick(int n = 1, std::uint32_t ms = 16) {
    for (int i = 0; i < n; ++i) {
      now += ms;
      game->IdlePass();
    }
  }
  void Hold(std::uint8_t states) {
    std::fill(keys.begin(), keys.end(), 0);
    const SDL_Scancode first[] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                  SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN};
    for (int bit = 0; bit < 5; ++bit)
      if (states & (1 << bit)) keys[first[bit]] = 1;
  }
  bool Shows(Picture picture, layout::Point at) const {
    const int x = at.x, y = at.y;
    const SDL_Surface* p = game->PictureList().Get(picture);
    const SDL_Surface* s = display->Surface();
    for (int py = 0; py < p->h; ++py)
      for (int px = 0; px < p->w; ++px) {
        const auto sp = static_cast<const std::uint32_t*>(s->pixels)[(y + py) * s->w + x + px];
        const auto pp = static_cast<const std::uint32_t*>(p->pixels)[py * p->w + px];
        if ((sp & 0xFFFFFF) != (pp & 0xFFFFFF)) return false;
      }
    return true;
  }
  // The field's area holds nothing but the background picture.
  bool FieldShowsBackground() const {
    const SDL_Surface* p = game->PictureList().Get(Picture::Background);
    const auto* sp = static_cast<const std::uint32_t*>(display->Surface()->pixels);
    const auto* pp = static_cast<const std::uint32_t*>(p->pixels);
    const layout::Point first = layout::CellCorner(1, 1);
    const layout::Point last = layout::CellCorner(kFieldSide, kFieldSide);
    for (int y = first.y; y < last.y + layout::kCellSize; ++y)
      for (int x = first.x; x < last.x + layout::kCellSize; ++x)
        if ((sp[y * Display::kWidth + x] & 0xFFFFFF) != (pp[y * Display::kWidth + x] & 0xFFFFFF))
          return false;
    return true;
  }
  std::vector<std::uint32_t> Frame() const {
    const auto* px = static_cast<const std::uint32_t*>(display->Surface()->pixels);
    return {px, px + Display::kWidth * Display::kHeight};
  }
  void WriteLevel(int n, const LevelGrid& grid) {
    test::WriteLevel(dir.File(std::to_string(n) + ".lev"), grid);
  }
  // A level whose snake eats on its first step and dies on its second.
  LevelGrid DeadlyLevel(int level) {
    LevelGrid g = test::EarthLevel();
    const StartRow& row = kStartTable[level - 1];
    const int headX = row.startX + 1, headY = row.startY - 10;
    g.At(headX, headY - 1) = Food;
    g.At(headX, headY - 2) = Water;
    return g;
  }
  // From the menu: Enter for one tick starts a new game.
  void StartNewGame() {
    Hold(input::kConfirm);
    Tick();
    Hold(0);
  }
  // Plays until the snake's step has ended play, as a player would wait.
  void PlayUntilPause() {
    for (int i = 0; i < 600 && state->phase == Phase::Play && state->mode == Mode::InGame; ++i)
      Tick();
    ASSERT_NE(state->phase, Phase::Play);
  }
  void Pause(int ticks) { Tick(ticks, 0); }
  // A new game in the menu, for the next case of a table.
  void Restart() {
    game.reset();
    SetUp();
  }
  // A finger on the headless display, which is its window; points on the frame.
  void Finger(Uint32 type, SDL_FPoint at) {
    SDL_TouchFingerEvent e{};
    e.type = type;
    e.fingerId = fingerId;
    e.x = (at.x + 0.5f) / Display::kWidth;
    e.y = (at.y + 0.5f) / Display::kHeight;
    e.timestamp = now;
    game->Finger(e);
  }
  void Tap(SDL_FPoint at) {
    ++fingerId;
    Finger(SDL_FINGERDOWN, at);
    Finger(SDL_FINGERUP, at);
  }
  // A quick swipe of 60 points from the middle of the frame.
  void Swipe(Direction way) {
    ++fingerId;
    const SDL_FPoint from{400, 300};
    const float dx = way == Direction::Left ? -60 : way == Direction::Right ? 60 : 0;
    const float dy = way == Direction::Up ? -60 : way == Direction::Down ? 60 : 0;
    Finger(SDL_FINGERDOWN, from);
    Finger(SDL_FINGERMOTION, {from.x + dx, from.y + dy});
    Finger(SDL_FINGERUP, {from.x + dx, from.y + dy});
  }
  // The way the snake went at each of its next n steps.
  std::vector<Direction> NextSteps(std::size_t n) {
    std::vector<Direction> ways;
    Snake::Segment head = state->snake->segments[1];
    for (int i = 0; i < 100 * static_cast<int>(n) && ways.size() < n; ++i) {
      Tick();
      if (state->snake->segments[1] == head) continue;
      ways.push_back(state->snake->direction);
      head = state->snake->segments[1];
    }
    return ways;
  }

  test::TempDir dir;
  test::InDir in{dir.Path()};
  std::uint32_t now = 5000;
  bool openSound = false;
  bool soundMayOpen = true;
  std::int32_t firstLevel = 1;
  bool singleLevel = false;
  std::function<void()> clockHook;
  std::vector<std::uint8_t> keys = std::vector<std::uint8_t>(SDL_NUM_SCANCODES, 0);
  bool focused = true;
  ScriptedDialogs boxes;
  std::unique_ptr<Gamepads> pads;  // made by the tests that play with a pad
  HeadlessDisplay* display = nullptr;
  SDL_FingerID fingerId = 0;
  std::vector<std::string> sounds;
  std::unique_ptr<Game> game;
  GameState* state = nullptr;
};

TEST_F(GameTest, OpensOnTheMenuWithTheStartEntryHighlighted) {
  EXPECT_EQ(state->mode, Mode::Menu);
  EXPECT_FALSE(display->CursorShown());
  Tick();
  EXPECT_EQ(display->Flips(), 1);
  EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
  EXPECT_FALSE(Shows(Picture::MenuExit, layout::kMenuExitDrawn));
  EXPECT_FALSE(state->field) << "no play tick before a new game";
}

TEST_F(GameTest, MenuHighlightFollowsUpAndDownFromTheNextTick) {
  Tick();
  Hold(input::kDown);
  Tick();
  EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn))
      << "drawn before the keys are read";
  Tick();
  EXPECT_TRUE(Shows(Picture::MenuExit, layout::kMenuExitDrawn));
  EXPECT_FALSE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
  Hold(input::kUp | input::kDown);
  Tick(2);
  EXPECT_TRUE(Shows(Picture::MenuExit, layout::kMenuExitDrawn)) << "down is read last";
  Hold(input::kUp);
  Tick(2);
  EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
  Hold(0);
  game->KeyDown({kLeaveKey});
  EXPECT_TRUE(boxes.questions.empty()) << "Esc does nothing in the menu";
  EXPECT_TRUE(sounds.empty());
}

TEST_F(GameTest, DownWithEnterEndsTheProgramWithoutAFlip) {
  Tick();
  Hold(input::kDown | input::kConfirm);
  Tick();
  EXPECT_TRUE(game->Ended());
  EXPECT_EQ(display->Flips(), 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"Menu"});
}

TEST_F(GameTest, EnterHeldAtTheFirstMenuStartsLevelOne) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  EXPECT_EQ(sounds, std::vector<std::string>{"Menu"});
  EXPECT_EQ(display->Flips(), 1) << "the tick that starts a game still flips the menu";
  EXPECT_EQ(state->mode, Mode::InGame);
  EXPECT_EQ(state->level, 1);
  EXPECT_EQ(state->lives, 3);
  Tick();
  EXPECT_EQ(display->Flips(), 2);
  EXPECT_TRUE(Shows(Picture::Head, layout::CellCorner(25, 25)));
  EXPECT_TRUE(Shows(Picture::Earth, layout::CellCorner(2, 2)));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(GameTest, DeathPauseKeepsTheFrameThenShowsThePanelThenRepeatsTheLevel) {
  WriteLevel(1, test::EarthLevel());
  WriteLevel(4, DeadlyLevel(4));
  StartNewGame();
  state->level = 3;
  StartLevel(*state);
  PlayUntilPause();
  EXPECT_EQ(state->phase, Phase::DeathPause);
  EXPECT_EQ(state->field->foodLeft, 9);
  const int flips = display->Flips();
  const auto lastFrame = Frame();
  Pause(49999);
  EXPECT_EQ(display->Flips(), flips);
  EXPECT_EQ(Frame(), lastFrame);
  Pause(1);
  EXPECT_EQ(display->Flips(), flips + 1);
  EXPECT_EQ(state->lives, 3) << "the panel still shows three lives";
  EXPECT_TRUE(FieldShowsBackground());
  Pause(40000);
  EXPECT_EQ(state->lives, 2);
  EXPECT_EQ(state->level, 4);
  EXPECT_EQ(state->phase, Phase::Play);
  EXPECT_EQ(state->field->Cell(2, 27), Food) << "eaten food is back";
  EXPECT_EQ(state->snake->segments[1], (Snake::Segment{2, 28}));
}

TEST_F(GameTest, FourthDeathEndsTheGameInTheMenu) {
  WriteLevel(1, DeadlyLevel(1));
  StartNewGame();
  for (int life = 3; life >= 0; --life) {
    ASSERT_EQ(state->lives, life);
    ASSERT_EQ(state->mode, Mode::InGame);
    PlayUntilPause();
    Pause(90000);
  }
  EXPECT_EQ(state->lives, -1);
  EXPECT_EQ(state->mode, Mode::Menu);
  EXPECT_EQ(state->highlighted, MenuEntry::Start);
  EXPECT_EQ(state->level, 1);
  Tick();
  EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
}

TEST_F(GameTest, CompletingLevelTenReturnsToTheMenu) {
  for (bool withEleven : {false, true}) {
    SCOPED_TRACE(withEleven ? "with 11.lev" : "without 11.lev");
    boxes.errors.clear();
    if (withEleven) WriteLevel(11, test::EarthLevel());
    WriteLevel(1, test::EarthLevel());
    WriteLevel(10, test::EarthLevel());
    StartNewGame();
    state->level = 9;
    StartLevel(*state);
    Tick();
    CompleteLevel(*state);
    Pause(90000);
    EXPECT_EQ(state->level, 11);
    EXPECT_EQ(state->mode, Mode::Menu);
    if (withEleven) {
      EXPECT_TRUE(boxes.errors.empty());
    } else {
      EXPECT_EQ(boxes.errors, std::vector<std::string>{"Krel: File not found."});
    }
    Tick();
    EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
  }
}

TEST_F(GameTest, EscDuringPlayAsksAndYesShowsTheMenu) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  Tick(5);
  // While the box is open the game stands: the timer is off and passes tick nothing.
  int flipsWhileOpen = -1;
  Snake::Segment headWhileOpen{};
  boxes.whileOpen = [&] {
    EXPECT_FALSE(game->TimerHooked());
    const std::uint64_t flips = display->Flips();
    headWhileOpen = state->snake->segments[1];
    Tick(100);
    flipsWhileOpen = static_cast<int>(display->Flips() - flips);
    EXPECT_EQ(state->snake->segments[1], headWhileOpen);
  };
  boxes.answers.push_back(Answer::No);
  game->KeyDown({kLeaveKey});
  EXPECT_EQ(flipsWhileOpen, 0);
  EXPECT_EQ(state->mode, Mode::InGame);
  game->KeyDown({kLeaveKey});  // the box closed without an answer: No as well
  EXPECT_EQ(state->mode, Mode::InGame);
  EXPECT_EQ(boxes.questions, (std::vector<std::string>{"Хотите выйти?", "Хотите выйти?"}));
  // After the box the game goes on from where it stood.
  boxes.whileOpen = nullptr;
  Tick(120);  // a second for the first rate, then steps
  EXPECT_NE(state->snake->segments[1], headWhileOpen) << "the snake moves on";
  EXPECT_EQ(state->mode, Mode::InGame);
  boxes.answers.push_back(Answer::Yes);
  game->KeyDown({kLeaveKey});
  EXPECT_EQ(state->mode, Mode::Menu);
  EXPECT_EQ(state->highlighted, MenuEntry::Start);
  Tick();
  EXPECT_TRUE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
  game->KeyDown({kLeaveKey});
  game->KeyDown({SDL_SCANCODE_W, SDLK_w});
  EXPECT_EQ(boxes.questions.size(), 3u) << "Esc in the menu and other keys ask nothing";
}

TEST_F(GameTest, ALongBoxDoesNotLowerTheFirstRateMeasuredAfterIt) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  Tick(200);  // well past the first measured second: the rate reads about 62
  ASSERT_GE(game->FrameRate(), 60);
  // Ten seconds with the box open: the timer is off, so they belong to no window.
  boxes.whileOpen = [this] { now += 10000; };
  game->KeyDown({kLeaveKey});
  // Had the window gone on through the box, the first tick after it would close it
  // with a handful of ticks over ten seconds.
  for (int i = 0; i < 70; ++i) {
    Tick();
    ASSERT_GE(game->FrameRate(), 60) << "tick " << i << " after the box";
  }
}

TEST_F(GameTest, EscYesDuringADeathPauseCarriesThePauseIntoTheNewGame) {
  WriteLevel(1, DeadlyLevel(1));
  StartNewGame();
  PlayUntilPause();
  Pause(30000);
  boxes.answers.push_back(Answer::Yes);
  game->KeyDown({kLeaveKey});
  Tick();  // a menu tick
  StartNewGame();
  EXPECT_EQ(state->level, 1);
  EXPECT_EQ(state->phase, Phase::DeathPause);
  const int flips = display->Flips();
  Pause(19999);  // the menu's ticks do not count
  EXPECT_EQ(display->Flips(), flips);
  Pause(1);
  EXPECT_EQ(display->Flips(), flips + 1) << "pause screen at 50000";
  Pause(40000);
  EXPECT_EQ(state->phase, Phase::Play);
  EXPECT_EQ(state->level, 1);
  EXPECT_EQ(state->lives, 2);
}

TEST_F(GameTest, EscYesDuringALevelCompletePauseGoesOnToLevelTwo) {
  WriteLevel(1, test::EarthLevel());
  WriteLevel(2, test::EarthLevel());
  StartNewGame();
  Tick();
  CompleteLevel(*state);
  Pause(10);
  boxes.answers.push_back(Answer::Yes);
  game->KeyDown({kLeaveKey});
  StartNewGame();
  Pause(90000);
  EXPECT_EQ(state->phase, Phase::Play);
  EXPECT_EQ(state->level, 2);
  EXPECT_EQ(state->lives, 3);
}

TEST_F(GameTest, MissingLevelFileIsReportedAndPlayGoesOn) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  state->level = 4;
  CompleteLevel(*state);
  Pause(90000);  // the pause ends by starting level 5, which is missing
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"Krel: File not found."});
  EXPECT_EQ(state->level, 5);
  EXPECT_EQ(state->phase, Phase::Play);
  EXPECT_EQ(state->field->Cell(1, 1), Food);
  const int flips = display->Flips();
  Tick();
  EXPECT_EQ(display->Flips(), flips + 1) << "play goes on";
  EXPECT_TRUE(Shows(Picture::Body, layout::CellCorner(1, 1)));
}

TEST_F(GameTest, NoTicksWhileTheApplicationIsInactive) {
  Tick();
  game->SetApplicationActive(false);
  EXPECT_FALSE(game->TimerHooked());
  Tick(10);
  EXPECT_EQ(display->Flips(), 1);
  game->SetApplicationActive(true);
  Tick();
  EXPECT_EQ(display->Flips(), 2);
}

TEST_F(GameTest, KeysPressedForTheBoxDoNothingOnceItHasClosed) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  Tick();
  // Yes is answered with Enter, which is still down when the menu comes back.
  boxes.answers.push_back(Answer::Yes);
  boxes.whileOpen = [this] { Hold(input::kConfirm); };
  game->KeyDown({kLeaveKey});
  Tick(3);
  EXPECT_EQ(state->mode, Mode::Menu) << "the Enter that answered the box starts no game";
  Hold(0);
  Tick();
  Hold(input::kConfirm);
  Tick();
  EXPECT_EQ(state->mode, Mode::InGame) << "Enter pressed again does";
}

TEST_F(GameTest, ATapOnAMenuEntryChoosesIt) {
  WriteLevel(1, test::EarthLevel());
  struct Case {
    const char* name;
    SDL_FPoint at;
    Mode mode;
    bool ended;
  };
  const Case cases[] = {
      {"the start entry", {404, 263}, Mode::InGame, false},
      {"its left end", {272, 250}, Mode::InGame, false},
      {"the exit entry", {406, 334}, Mode::Menu, true},
      {"between the entries", {404, 300}, Mode::Menu, false},
      {"above the start entry", {404, 240}, Mode::Menu, false},
      {"the corner of the frame", {5, 5}, Mode::Menu, false},
  };
  for (const Case& c : cases) {
    Restart();
    Tick();
    Tap(c.at);
    Tick(2);
    EXPECT_EQ(state->mode, c.mode) << c.name;
    EXPECT_EQ(game->Ended(), c.ended) << c.name;
  }
}

TEST_F(GameTest, SwipesQueueAndEachTurnsTheSnakeAtItsOwnStep) {
  WriteLevel(1, test::EarthLevel());
  using D = Direction;
  struct Case {
    const char* name;
    std::vector<D> swipes;
    std::vector<D> steps;  // the way of each next step
  };
  const Case cases[] = {
      {"one", {D::Left}, {D::Left, D::Left}},
      {"three in a row", {D::Left, D::Down, D::Left}, {D::Left, D::Down, D::Left, D::Left}},
      {"three more", {D::Right, D::Up, D::Left}, {D::Right, D::Up, D::Left, D::Left}},
      {"the way back does nothing and the next turns at once",
       {D::Down, D::Right},
       {D::Right, D::Right}},
      // As a held key of the way it goes: that takes the step's turn.
      {"the way it goes takes a step", {D::Up, D::Left}, {D::Up, D::Left}},
  };
  for (const Case& c : cases) {
    Restart();
    StartNewGame();
    Tick(120);  // a second for the first rate, then steps
    ASSERT_EQ(state->snake->direction, D::Up);
    for (D way : c.swipes) Swipe(way);
    EXPECT_EQ(NextSteps(c.steps.size()), c.steps) << c.name;
  }

  // A tap on the field during play means nothing; a box drops the swipes queued.
  Restart();
  StartNewGame();
  Tick(120);
  Tap({400, 300});
  Swipe(D::Left);
  boxes.answers.push_back(Answer::No);
  game->KeyDown({kLeaveKey});
  EXPECT_EQ(NextSteps(2), (std::vector<D>{D::Up, D::Up}));
  EXPECT_EQ(state->mode, Mode::InGame);
}

// A player who swipes as the snake dies or leaves through the exit meant that level:
// once the pause is over, the next start still sets off straight up.
TEST_F(GameTest, SwipesFromALevelThatEndedDoNotSteerTheNextStart) {
  using D = Direction;
  struct Case {
    const char* name;
    std::int32_t levelAfter;
  };
  for (const Case& c : {Case{"a life lost", 1}, Case{"a level won", 2}}) {
    SCOPED_TRACE(c.name);
    Restart();
    WriteLevel(1, c.levelAfter == 1 ? DeadlyLevel(1) : test::EarthLevel());
    WriteLevel(2, test::EarthLevel());
    StartNewGame();
    if (c.levelAfter == 1) {
      PlayUntilPause();
      WriteLevel(1, test::EarthLevel());  // the level again, with room to go straight
    } else {
      Tick(120);
      CompleteLevel(*state);
    }
    Swipe(D::Left);
    Pause(1);
    Swipe(D::Right);
    Pause(90000);
    ASSERT_EQ(state->phase, Phase::Play);
    ASSERT_EQ(state->level, c.levelAfter);
    EXPECT_EQ(NextSteps(3), (std::vector<D>{D::Up, D::Up, D::Up}))
        << "a swipe made as the level ended steered the next start";
  }
}

TEST_F(GameTest, KeysPressedForTheErrorBoxDoNothingOnceItHasClosed) {
  WriteLevel(1, test::EarthLevel());
  WriteLevel(10, test::EarthLevel());
  StartNewGame();
  state->level = 9;
  StartLevel(*state);
  Tick();
  CompleteLevel(*state);
  // 11.lev is missing: the box that says so is closed with Enter, which is still
  // down when the menu comes back.
  boxes.whileOpen = [this] { Hold(input::kConfirm); };
  for (int i = 0; i < 100000 && boxes.errors.empty(); ++i) Pause(1);
  ASSERT_EQ(boxes.errors, std::vector<std::string>{"Krel: File not found."});
  ASSERT_EQ(state->mode, Mode::Menu);
  Tick(3);
  EXPECT_EQ(state->mode, Mode::Menu) << "the Enter that closed the box starts no game";
  Hold(0);
  Tick();
  Hold(input::kConfirm);
  Tick();
  EXPECT_EQ(state->mode, Mode::InGame) << "Enter pressed again does";
}

// The real message loop, with SDL's event queue and nothing else of SDL.
class LoopTest : public GameTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    GameTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static void Push(Uint32 type, SDL_Scancode key = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }
  // Runs the real loop until it ends, `script` called at each idle pass with its
  // number; the window system asks to quit once the script's passes have run. A wait
  // that the passes do not reach (a box, or the loop asleep on its queue) ends after
  // a deadline, and fails the test. Returns the number of passes.
  int Run(const std::string& waitingFor, int passes, const std::function<void(int)>& script) {
    test::Deadline deadline(waitingFor);
    int pass = 0;
    clockHook = [&] {
      script(++pass);
      if (pass == passes) Push(SDL_QUIT);
    };
    RunMessageLoop(*game, pads.get());
    clockHook = nullptr;
    return pass;
  }
  // A game in play, and Esc pressed and held: its press and a run of repeats queued.
  void PlayWithEscHeld() {
    WriteLevel(1, test::EarthLevel());
    StartNewGame();
    Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 15; ++i) Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true);
  }
};

TEST_F(LoopTest, IdlePassesTickUntilTheWindowSystemAsksToQuit) {
  // The clock is read once a pass: after 30 passes the window is closed.
  const int passes = Run("the quit request after 30 passes", 30, [](int) {});
  EXPECT_EQ(passes, 30) << "the quit request is seen before the next pass";
  EXPECT_EQ(display->Flips(), 30u) << "every pass in the menu is a tick that flips";
  EXPECT_FALSE(game->Ended()) << "the loop ended on the request, not by the menu";
}

TEST_F(LoopTest, AHeldEscOpensOneBoxAndAQuitRequestInABoxEndsTheLoop) {
  PlayWithEscHeld();
  boxes.whileOpen = [&] { boxes.quit = boxes.questions.size() == 2; };
  Run("the second box, whose quit request ends the loop", 60, [](int pass) {
    if (pass == 10) Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  });
  EXPECT_EQ(boxes.questions.size(), 2u) << "one box per press, none per repeat";
  EXPECT_TRUE(game->Ended()) << "the quit request in the box ended the loop";
  EXPECT_EQ(state->mode, Mode::InGame);
}

TEST_F(LoopTest, AHeldEscAnsweredNoAsksNoMoreUntilPressedAgain) {
  PlayWithEscHeld();
  Run("the quit request after 20 passes", 20, [](int) {});
  EXPECT_EQ(boxes.questions.size(), 1u) << "the key's repeats after the answer ask nothing";
  EXPECT_EQ(state->mode, Mode::InGame);
}

// The real loop with a sound device (SDL's silent one) that the game opens.
class LoopWithSoundTest : public LoopTest {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    openSound = true;
    LoopTest::SetUp();
  }
};

TEST_F(LoopWithSoundTest, LosingTheFocusStopsTheTicksAndHoldsTheSound) {
  WriteLevel(1, test::EarthLevel());
  StartNewGame();
  int passesAfter = -1;
  clockHook = [&] {
    if (passesAfter >= 0) ++passesAfter;
  };
  // The longest sound, 0.39 s: the boom's 28 ms can be over before a loaded machine
  // takes the focus event, and a sound that has ended is not held.
  game->PlaySound(Sound::Worm);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  passesAfter = 0;
  // The loop sleeps on its queue while the game is inactive: only an event from
  // elsewhere can end it.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Push(SDL_QUIT);
  });
  RunMessageLoop(*game);
  closer.join();
  EXPECT_EQ(passesAfter, 0) << "idle passes went on after the focus was lost";
  EXPECT_GE(Mix_Paused(-1), 1) << "the sound plays on";
}

// A page's sound may open only after the player's first key or tap.
class SoundLaterTest : public LoopWithSoundTest {
 protected:
  void SetUp() override {
    soundMayOpen = false;
    LoopWithSoundTest::SetUp();
  }
  static int TimesOpened() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels);
  }
};

TEST_F(SoundLaterTest, TheDeviceOpensOnceAtTheTickItMayAndTheKeyThatLetItIsHeard) {
  WriteLevel(1, test::EarthLevel());
  Tick(5);
  EXPECT_EQ(TimesOpened(), 0) << "opened before it might";
  soundMayOpen = true;
  Hold(input::kConfirm);
  Tick();
  EXPECT_EQ(state->mode, Mode::InGame);
  EXPECT_EQ(TimesOpened(), 1);
  EXPECT_GE(Mix_Playing(-1), 1) << "the menu's sound for the key that let sound start";
  Hold(0);
  Tick(30);
  EXPECT_EQ(TimesOpened(), 1) << "opened again";
}

// The real message loop with SDL's game-controller subsystem and a virtual pad.
class PadLoopTest : public LoopTest {
 protected:
  void SetUp() override {
    pads = std::make_unique<Gamepads>();
    LoopTest::SetUp();
  }
  // The loop with the clock moving 16 ms a pass. What the pad holds reaches the game
  // at the next look at the event queue.
  void Run(const std::string& waitingFor, int passes, const std::function<void(int)>& script) {
    LoopTest::Run(waitingFor, passes, [&](int pass) {
      now += 16;
      script(pass);
    });
  }

  std::optional<test::VirtualPad> pad;
};

TEST_F(PadLoopTest, ThePadPlaysTheMenuAndSteersWithTheDPadAndTheStick) {
  WriteLevel(1, test::EarthLevel());
  pad.emplace();  // plugged in before the game starts: reported like a pad plugged in
  struct Seen {
    bool exitHighlighted = false, startHighlighted = false, inGame = false;
    Direction afterDPad = Direction::Up, afterStick = Direction::Left,
              afterDiagonal = Direction::Up;
  } seen;
  Run("the quit request after 200 passes", 200, [&](int pass) {
    switch (pass) {
      case 3:
        pad->Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        break;
      case 8:
        seen.exitHighlighted = state->highlighted == MenuEntry::Exit;
        pad->LetGo();
        pad->Stick(0, -30000);
        break;
      case 13:
        seen.startHighlighted = state->highlighted == MenuEntry::Start;
        pad->LetGo();
        pad->Hold(SDL_CONTROLLER_BUTTON_A);
        break;
      case 18:
        seen.inGame = state->mode == Mode::InGame;
        pad->LetGo();
        pad->Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        break;
      case 70:
        seen.afterDPad = state->snake->direction;
        pad->LetGo();
        pad->Stick(3000, -32768);
        break;
      case 120:
        seen.afterStick = state->snake->direction;
        pad->Stick(-26000, -26000);
        break;
      case 170:
        seen.afterDiagonal = state->snake->direction;
        break;
      default:
        break;
    }
  });
  EXPECT_TRUE(seen.exitHighlighted) << "d-pad down";
  EXPECT_TRUE(seen.startHighlighted) << "the stick up";
  EXPECT_TRUE(seen.inGame) << "A";
  EXPECT_EQ(seen.afterDPad, Direction::Left);
  EXPECT_EQ(seen.afterStick, Direction::Up) << "the stick pushed nearly straight up";
  EXPECT_EQ(seen.afterDiagonal, Direction::Up) << "a diagonal turns nothing";
  EXPECT_EQ(state->mode, Mode::InGame);
  EXPECT_EQ(state->phase, Phase::Play) << "the snake is still alive";
}

TEST_F(PadLoopTest, BAsksToLeaveAndTheAThatAnsweredTheBoxStartsNoGame) {
  WriteLevel(1, test::EarthLevel());
  pad.emplace();
  // The real drawn box, on the game's display: A answers Yes and stays held.
  DrawnDialogs drawn(*display, pads.get());
  boxes.drawn = &drawn;
  display->onShow = [&](const SDL_Surface* shown) {
    if (shown == display->Surface()) return;
    pad->LetGo();
    pad->Hold(SDL_CONTROLLER_BUTTON_A);
  };
  bool played = false, menuWhileHeld = false, playedAgain = false;
  Run("A to answer the box, then the quit request after 100 passes", 100, [&](int pass) {
    if (pass == 3) pad->Hold(SDL_CONTROLLER_BUTTON_A);
    if (pass == 8) {
      played = state->mode == Mode::InGame;
      pad->LetGo();
      pad->Hold(SDL_CONTROLLER_BUTTON_B);
    }
    if (pass == 40) {
      menuWhileHeld = state->mode == Mode::Menu;
      pad->LetGo();
    }
    if (pass == 45) pad->Hold(SDL_CONTROLLER_BUTTON_A);
    if (pass == 50) playedAgain = state->mode == Mode::InGame;
  });
  EXPECT_TRUE(played);
  EXPECT_EQ(boxes.questions.size(), 1u) << "B asked to leave";
  EXPECT_TRUE(menuWhileHeld) << "Yes; the A still held from the box starts no game";
  EXPECT_TRUE(playedAgain) << "A pressed again does";
}

TEST_F(PadLoopTest, PadsPluggedInAndPulledOutWhileTheGameRunsAndTheKeysBeside) {
  std::vector<std::uint8_t> seen;
  std::vector<std::size_t> open;
  Run("the quit request after 40 passes", 40, [&](int pass) {
    switch (pass) {
      case 3:
        pad.emplace();
        break;
      case 6:
        pad->Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        break;
      case 10:
        seen.push_back(game->InputStates());
        open.push_back(pads->Count());
        Hold(input::kUp);
        break;
      case 14:
        seen.push_back(game->InputStates());
        pad.reset();  // pulled out with d-pad down held
        break;
      case 18:
        seen.push_back(game->InputStates());
        open.push_back(pads->Count());
        Hold(0);
        pad.emplace();
        break;
      case 22:
        pad->Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        break;
      case 26:
        seen.push_back(game->InputStates());
        open.push_back(pads->Count());
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{input::kDown, input::kUp | input::kDown, input::kUp,
                                             input::kLeft}));
  EXPECT_EQ(open, (std::vector<std::size_t>{1, 0, 1}));
}

TEST(RunProgramTest, StartUpFailuresAreReportedAndGiveExitCodeOne) {
  struct Case {
    const char* name;
    std::string assetDir;
    std::function<std::unique_ptr<Display>()> makeDisplay;
    std::string report;
  };
  const auto fails = [](const char* why) {
    return [why]() -> std::unique_ptr<Display> { throw GameError(why); };
  };
  const Case cases[] = {
      {"pictures and sounds missing", "/nonexistent", nullptr,
       "Application Error: Exception in module krel.\nCannot load picture /nonexistent/krel.bmp"},
      {"no display", KREL_ASSET_DIR, fails("Display mode cannot be changed (800x600 32bit)"),
       "Krel: Display mode cannot be changed (800x600 32bit)"},  // ")" sorts below "."
      {"no back surface", KREL_ASSET_DIR, fails("Out of memory"), "Krel: Out of memory."},
      {"no memory for a box", KREL_ASSET_DIR,
       []() -> std::unique_ptr<Display> { throw std::bad_alloc(); }, "Krel: std::bad_alloc."},
  };
  for (const Case& c : cases) {
    ScriptedDialogs boxes;
    GameEnvironment env;
    env.assetDir = c.assetDir;
    env.clock = [] { return 0u; };
    env.keyboard = [] { return nullptr; };
    env.boxes = &boxes;
    env.makeDisplay = c.makeDisplay;
    env.openSound = false;
    EXPECT_EQ(RunProgram(std::move(env)), 1) << c.name;
    ASSERT_EQ(boxes.errors.size(), 1u) << c.name;
    EXPECT_EQ(boxes.errors[0].substr(0, c.report.size()), c.report) << c.name;
    if (c.makeDisplay) {
      EXPECT_EQ(boxes.errors[0], c.report) << c.name;
    }
  }
}

TEST(GameBoxesTest, EveryErrorIsWrittenToStderrWithItsCaption) {
  auto drawn = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs* inner = drawn.get();
  GameBoxes boxes;
  boxes.UseDrawn(std::move(drawn));
  testing::internal::CaptureStderr();
  boxes.ShowError("File not found.", "Krel");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Krel: File not found.\n");
  EXPECT_EQ(inner->errors, std::vector<std::string>{"Krel: File not found."});
  inner->quit = true;
  EXPECT_TRUE(boxes.QuitRequested());
}

// A single level: no menu, the level at once, and Esc then Yes ends the program; a
// missing level file is a box like any other, and play goes on.
TEST_F(GameTest, ASingleLevelStartsWithoutTheMenuAndYesEndsTheProgram) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "with 4.lev" : "without 4.lev");
    firstLevel = 4;
    singleLevel = true;
    boxes.errors.clear();
    Restart();
    if (withFile) WriteLevel(4, test::EarthLevel());
    Tick();
    EXPECT_EQ(state->mode, Mode::InGame);
    EXPECT_EQ(state->level, 4);
    EXPECT_EQ(state->snake->length, kStartTable[3].length);
    EXPECT_EQ(boxes.errors, withFile ? std::vector<std::string>{}
                                     : std::vector<std::string>{"Krel: File not found."});
    const Snake::Segment head = state->snake->segments[1];
    Tick();  // drawn before it steps
    EXPECT_FALSE(Shows(Picture::MenuStart, layout::kMenuStartDrawn));
    EXPECT_TRUE(Shows(Picture::Head, layout::CellCorner(head.x, head.y)));
    boxes.answers.push_back(Answer::No);
    game->KeyDown({kLeaveKey});
    EXPECT_FALSE(game->Ended());
    boxes.answers.push_back(Answer::Yes);
    game->KeyDown({kLeaveKey});
    EXPECT_TRUE(game->Ended());
    EXPECT_EQ(state->mode, Mode::InGame) << "no menu on the way out";
  }
}

}  // namespace
}  // namespace krel
