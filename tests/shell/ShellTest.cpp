/*
 * Unit tests for shell pieces that need no real window. They cover FrameTimer's ticks and measured
 * rate on a clock the test sets, and Controls turning a keyboard snapshot and queued touches into
 * input bits. Fingers turns finger events into taps and swipes, and finger and window points are
 * mapped onto the 800 by 600 frame. They also check the error texts and HandleEvent's routing of
 * each SDL event to an EventTarget. Each rig holds the object under test together with the state
 * it reads, so a case sets that state and calls the entry point the shell would.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/Input.h"
#include "game/Host.h"
#include "shell/Controls.h"
#include "shell/Dialogs.h"
#include "shell/Events.h"
#include "shell/Fingers.h"
#include "shell/FrameTimer.h"
#include "shell/WindowDisplay.h"

namespace krel {
namespace {

// The timer driven by a clock the test sets; counts the ticks it raises.
struct TimerRig {
  // Declared before timer, so the clock reading and the counter exist when the timer that captures
  // this rig is built.
  std::uint32_t now = 0;
  int ticks = 0;
  FrameTimer timer{[this] { return now; }};
  TimerRig() {
    timer.onTick = [this] { ++ticks; };
    timer.Start();
  }
  // One idle pass at each of the given clock readings.
  void PassesAt(std::initializer_list<std::uint32_t> readings) {
    // In these tests each pass while the timer is hooked raises one tick, whatever the gap between
    // readings.
    for (std::uint32_t t : readings) {
      now = t;
      timer.IdleStep();
    }
  }
};

// Readings 16 to 992 are 62 passes inside the first 1000 ms window. The pass at 1000 closes it
// with 63 ticks, giving a rate of 63.
TEST(FrameTimerTest, RateIsZeroUntilTheFirstWindowCloses) {
  TimerRig rig;
  for (std::uint32_t t = 16; t < 1000; t += 16) {
    rig.PassesAt({t});
    ASSERT_EQ(rig.timer.FrameRate(), 0) << t;
  }
  rig.PassesAt({1000});
  EXPECT_EQ(rig.timer.FrameRate(), 63);  // 63 ticks over exactly 1000 ms
  EXPECT_EQ(rig.ticks, 63);
}

// The rate is ticks times 1000 over the window's length, rounded half to even: 5 over 2000 ms is
// 2.5 and gives 2, 7 gives 4, and 61 over 1001 gives 61. With the clock wrapping, unsigned
// subtraction still measures 1000 ms.
TEST(FrameTimerTest, MeasuredRatesAsATable) {
  struct Case {
    const char* name;
    std::uint32_t start;  // clock when the timer starts
    int frames;           // ticks in the window, the last at `end`
    std::uint32_t end;
    std::int32_t rate;
  };
  const Case cases[] = {
      {"sixty", 0, 60, 1000, 60},
      {"long window", 0, 60, 2000, 30},
      {"half rounds to even (down)", 0, 5, 2000, 2},  // 2.5
      {"half rounds to even (up)", 0, 7, 2000, 4},    // 3.5
      {"above half rounds up", 0, 61, 1001, 61},      // 60.94
      {"clock wraps", 0xFFFFFF00u, 60, 0xFFFFFF00u + 1000, 60},
  };
  for (const Case& c : cases) {
    TimerRig rig;
    rig.now = c.start;
    rig.timer.Start();
    // The first frames minus one passes are 1 ms apart and the last lands on end. The window
    // closes at that pass, so a long gap stretches it: 60 ticks over 2000 ms gives 30.
    for (int i = 1; i < c.frames; ++i) rig.PassesAt({c.start + static_cast<std::uint32_t>(i)});
    rig.PassesAt({c.end});
    EXPECT_EQ(rig.timer.FrameRate(), c.rate) << c.name;
  }
}

// Disabling unhooks the timer so passes raise nothing. Re-enabling at 5000 restarts the window but
// keeps the 30 earlier ticks. The 31 new ticks from 5033 to 6000 then make 61 over 1000 ms.
TEST(FrameTimerTest, StopAndRestartKeepTheCounterButNotTheWindow) {
  TimerRig rig;
  for (std::uint32_t t = 1; t <= 30; ++t) rig.PassesAt({t * 10});  // 30 ticks, 300 ms
  rig.timer.SetEnabled(false);
  EXPECT_FALSE(rig.timer.Hooked());
  rig.PassesAt({400, 500});
  EXPECT_EQ(rig.ticks, 30) << "no ticks while off";
  rig.now = 5000;
  rig.timer.SetEnabled(true);
  EXPECT_TRUE(rig.timer.Hooked());
  // The window starts again at 5000, but the 30 ticks from before still count.
  for (std::uint32_t t = 1; t <= 30; ++t) rig.PassesAt({5000 + t * 33});
  rig.PassesAt({6000});
  EXPECT_EQ(rig.timer.FrameRate(), 61);
}

// Inactive passes at 20 and 30 raise nothing, so only the passes at 10 and 40 tick.
TEST(FrameTimerTest, InactiveApplicationHasNoTicks) {
  TimerRig rig;
  rig.PassesAt({10});
  rig.timer.SetApplicationActive(false);
  EXPECT_FALSE(rig.timer.Hooked());
  rig.PassesAt({20, 30});
  rig.timer.SetApplicationActive(true);
  EXPECT_TRUE(rig.timer.Hooked());
  rig.PassesAt({40});
  EXPECT_EQ(rig.ticks, 2);

  // Ten seconds away: the window starts again when the game is back, so the first
  // rate measured is the rate since then.
  rig.timer.SetApplicationActive(false);
  rig.now = 10040;
  rig.timer.SetApplicationActive(true);
  // The counter carries the 2 earlier ticks. The 60 passes from 10056 to 11040 close the window
  // that began at 10040 with 62 ticks.
  for (std::uint32_t t = 1; t <= 60; ++t) rig.PassesAt({10040 + t * 1000 / 60});
  EXPECT_EQ(rig.timer.FrameRate(), 62) << "62 ticks since the return, over one second";

  // Disabled while inactive: coming back does not hook it in.
  rig.timer.SetApplicationActive(false);
  rig.timer.SetEnabled(false);
  rig.timer.SetApplicationActive(true);
  EXPECT_FALSE(rig.timer.Hooked());
}

// A keyboard snapshot the test fills.
struct KeyboardRig {
  // Indexed by scancode, like SDL's keyboard state. With focused false the source hands Controls a
  // null snapshot.
  std::vector<std::uint8_t> keys = std::vector<std::uint8_t>(SDL_NUM_SCANCODES, 0);
  bool focused = true;
  Controls input{[this]() -> const std::uint8_t* { return focused ? keys.data() : nullptr; }};
  // Clears every key before setting the given ones, so each call is a whole snapshot and nothing
  // carries over from the last.
  std::uint8_t Poll(std::initializer_list<SDL_Scancode> held) {
    std::fill(keys.begin(), keys.end(), 0);
    for (SDL_Scancode sc : held) keys[sc] = 1;
    input.Poll();
    return input.States();
  }
};

// Keys are read by their place: WASD, the arrows and keypad 8, 2, 4 and 6 steer. Two keys for one
// direction still give a single bit, and Esc, F1, Q, keypad 5 and Shift give none.
TEST(InputStatesTest, KeysByTheirPlace) {
  struct Case {
    std::vector<SDL_Scancode> held;
    std::uint8_t states;
  };
  const Case cases[] = {
      {{SDL_SCANCODE_W}, input::kUp},
      {{SDL_SCANCODE_UP}, input::kUp},
      {{SDL_SCANCODE_KP_8}, input::kUp},
      {{SDL_SCANCODE_S}, input::kDown},
      {{SDL_SCANCODE_DOWN}, input::kDown},
      {{SDL_SCANCODE_KP_2}, input::kDown},
      {{SDL_SCANCODE_A}, input::kLeft},
      {{SDL_SCANCODE_LEFT}, input::kLeft},
      {{SDL_SCANCODE_KP_4}, input::kLeft},
      {{SDL_SCANCODE_D}, input::kRight},
      {{SDL_SCANCODE_RIGHT}, input::kRight},
      {{SDL_SCANCODE_KP_6}, input::kRight},
      {{SDL_SCANCODE_RETURN}, input::kConfirm},
      {{SDL_SCANCODE_KP_ENTER}, input::kConfirm},
      {{SDL_SCANCODE_SPACE}, input::kConfirm},
      {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, input::kUp},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, input::kUp | input::kLeft},
      {{SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F1, SDL_SCANCODE_Q, SDL_SCANCODE_KP_5,
        SDL_SCANCODE_LSHIFT},
       0},
  };
  KeyboardRig rig;
  for (const Case& c : cases) {
    std::fill(rig.keys.begin(), rig.keys.end(), 0);
    for (SDL_Scancode sc : c.held) rig.keys[sc] = 1;
    rig.input.Poll();
    // Every case holds at least one key, so front is always valid.
    EXPECT_EQ(rig.input.States(), c.states) << SDL_GetScancodeName(c.held.front());
  }
}

TEST(InputStatesTest, NothingIsOnWithoutFocusAndEachPollIsASnapshot) {
  KeyboardRig rig;
  EXPECT_EQ(rig.Poll({SDL_SCANCODE_W}), input::kUp);
  rig.focused = false;
  EXPECT_EQ(rig.Poll({SDL_SCANCODE_W, SDL_SCANCODE_RETURN}), 0);
  rig.focused = true;
  rig.keys[SDL_SCANCODE_RETURN] = 1;
  EXPECT_EQ(rig.input.States(), 0) << "states change only at a poll";
  rig.input.Poll();
  EXPECT_EQ(rig.input.States(), input::kUp | input::kConfirm);
  EXPECT_EQ(rig.Poll({}), 0);
}

// IgnoreHeld records Return and keypad Enter as held. Confirm stays off until both are released,
// even after Return alone is let go, and then a fresh Return counts.
TEST(InputStatesTest, KeysHeldForABoxCountOnlyOnceReleased) {
  KeyboardRig rig;
  rig.keys[SDL_SCANCODE_RETURN] = 1;
  rig.keys[SDL_SCANCODE_KP_ENTER] = 1;
  rig.input.IgnoreHeld();
  rig.keys[SDL_SCANCODE_UP] = 1;  // pressed after the box: counts
  rig.input.Poll();
  EXPECT_EQ(rig.input.States(), input::kUp);
  rig.keys[SDL_SCANCODE_RETURN] = 0;
  rig.input.Poll();
  EXPECT_EQ(rig.input.States(), input::kUp) << "the keypad's Enter is still held from the box";
  rig.keys[SDL_SCANCODE_KP_ENTER] = 0;
  rig.input.Poll();
  rig.keys[SDL_SCANCODE_RETURN] = 1;
  rig.input.Poll();
  EXPECT_EQ(rig.input.States(), input::kUp | input::kConfirm) << "pressed again";
}

// Each queued touch stays in the states at every poll until TakeTouch removes it. Taking from an
// empty queue changes nothing.
TEST(InputStatesTest, TouchesAreHeldInTurnUntilTheGameTakesEach) {
  KeyboardRig rig;
  rig.input.QueueTouch(input::kLeft);
  rig.input.QueueTouch(input::kUp);
  EXPECT_EQ(rig.Poll({}), input::kLeft);
  EXPECT_EQ(rig.Poll({}), input::kLeft) << "held until taken";
  EXPECT_EQ(rig.Poll({SDL_SCANCODE_RETURN}), input::kLeft | input::kConfirm) << "beside the keys";
  rig.input.TakeTouch();
  EXPECT_EQ(rig.Poll({}), input::kUp);
  rig.input.TakeTouch();
  EXPECT_EQ(rig.Poll({}), 0);
  rig.input.TakeTouch();  // nothing left to take
  EXPECT_EQ(rig.Poll({}), 0);

  rig.focused = false;
  rig.input.QueueTouch(input::kDown);
  EXPECT_EQ(rig.Poll({}), input::kDown) << "a finger on the screen needs no keyboard focus";
  rig.focused = true;

  // kDown is still queued from above, and six more single bits are offered. The queue holds four
  // entries, so 0x08, 0x10 and 0x20 are dropped, and the loop stops at the first poll that returns
  // 0.
  for (std::uint8_t bit = 1; bit <= 0x20; bit <<= 1) rig.input.QueueTouch(bit);
  std::vector<std::uint8_t> taken;
  for (std::uint8_t states = rig.Poll({}); states; states = rig.Poll({})) {
    taken.push_back(states);
    rig.input.TakeTouch();
  }
  EXPECT_EQ(taken, (std::vector<std::uint8_t>{input::kDown, 0x01, 0x02, 0x04}))
      << "the queue keeps the first few";

  rig.input.QueueTouch(input::kRight);
  // IgnoreHeld empties the touch queue as well as masking keys.
  rig.input.IgnoreHeld();
  EXPECT_EQ(rig.Poll({}), 0) << "a box drops the queue";
}

// Finger events as SDL sends them, on a window `span` screen points across.
struct Touch {
  Uint32 type;
  SDL_FingerID finger;
  float x, y;
  std::uint32_t ms;
};

// One Fingers object reads every event, so its record of fingers down carries across the list and
// across calls. Taps are written with their position to two decimals, swipes by direction name,
// and any other result records nothing.
std::vector<std::string> Gestures(const std::vector<Touch>& touches, SDL_FPoint span,
                                  Fingers& fingers) {
  std::vector<std::string> seen;
  for (const Touch& t : touches) {
    SDL_TouchFingerEvent e{};
    e.type = t.type;
    e.fingerId = t.finger;
    e.x = t.x;
    e.y = t.y;
    e.timestamp = t.ms;
    const Fingers::Gesture g = fingers.Read(e, span);
    if (g.kind == Fingers::Gesture::Kind::Tap) {
      char at[32];
      std::snprintf(at, sizeof at, "tap %.2f,%.2f", g.at.x, g.at.y);
      seen.emplace_back(at);
    } else if (g.kind == Fingers::Gesture::Kind::Swipe) {
      const std::map<std::uint8_t, std::string> names{{input::kUp, "up"},
                                                      {input::kDown, "down"},
                                                      {input::kLeft, "left"},
                                                      {input::kRight, "right"}};
      seen.push_back("swipe " + names.at(g.direction));
    }
  }
  return seen;
}

// On a 400 by 300 span a swipe needs 24 points. The wobble of 0.05 across and 0.07 down is 20 and
// 21 points, so it stays a tap where the finger lifts, and 0.079 down is 23.7 points. A swipe is
// raised once per finger as the move passes the threshold, or on lifting if no move was seen. A
// press held 1200 ms taps nothing, yet a 900 ms drag still swipes. A second finger spoils both
// fingers, and a finger still down after a pinch stays spent.
TEST(FingersTest, GesturesAsATable) {
  constexpr Uint32 kDown = SDL_FINGERDOWN, kMove = SDL_FINGERMOTION, kUp = SDL_FINGERUP;
  using Seen = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    Seen seen;
    SDL_FPoint span = {400, 300};  // 24 points: 0.06 across, 0.08 down
  };
  const Case cases[] = {
      {"a tap", {{kDown, 1, .5f, .5f, 0}, {kUp, 1, .5f, .5f, 90}}, {"tap 0.50,0.50"}},
      {"a tap that wobbles less than a swipe",
       {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .55f, .57f, 50}, {kUp, 1, .55f, .57f, 90}},
       {"tap 0.55,0.57"}},
      {"a swipe left turns while the finger moves, once",
       {{kDown, 1, .5f, .5f, 0},
        {kMove, 1, .47f, .5f, 20},
        {kMove, 1, .43f, .5f, 40},
        {kMove, 1, .2f, .5f, 60},
        {kMove, 1, .2f, .9f, 80},
        {kUp, 1, .2f, .9f, 100}},
       {"swipe left"}},
      {"right", {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .57f, .52f, 30}}, {"swipe right"}},
      {"up", {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .52f, .41f, 30}}, {"swipe up"}},
      {"down", {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .48f, .59f, 30}}, {"swipe down"}},
      {"the longer way in points wins, not in the 0..1",
       {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .57f, .59f, 30}},
       {"swipe right"}},  // 28 points across, 27 down
      {"just short of a swipe", {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .5f, .579f, 30}}, {}},
      {"a flick lifted before any move was seen",
       {{kDown, 1, .5f, .5f, 0}, {kUp, 1, .5f, .2f, 60}},
       {"swipe up"}},
      {"a long press presses nothing", {{kDown, 1, .5f, .5f, 0}, {kUp, 1, .5f, .5f, 1200}}, {}},
      {"a slow drag still steers",
       {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .4f, .5f, 900}, {kUp, 1, .4f, .5f, 1000}},
       {"swipe left"}},
      {"two swipes, two turns",
       {{kDown, 1, .5f, .5f, 0},
        {kMove, 1, .4f, .5f, 30},
        {kUp, 1, .4f, .5f, 60},
        {kDown, 2, .5f, .5f, 150},
        {kMove, 2, .5f, .3f, 180},
        {kUp, 2, .5f, .3f, 210}},
       {"swipe left", "swipe up"}},
      {"a second finger: neither taps",
       {{kDown, 1, .3f, .5f, 0},
        {kDown, 2, .7f, .5f, 20},
        {kUp, 2, .7f, .5f, 60},
        {kUp, 1, .3f, .5f, 80}},
       {}},
      {"a pinch steers nothing",
       {{kDown, 1, .4f, .4f, 0},
        {kDown, 2, .6f, .6f, 0},
        {kMove, 1, .2f, .2f, 50},
        {kMove, 2, .8f, .8f, 50},
        {kUp, 1, .2f, .2f, 100},
        {kUp, 2, .8f, .8f, 100}},
       {}},
      {"a finger left down after a pinch stays spent",
       {{kDown, 1, .4f, .4f, 0},
        {kDown, 2, .6f, .6f, 0},
        {kUp, 2, .6f, .6f, 50},
        {kMove, 1, .1f, .4f, 80},
        {kUp, 1, .1f, .4f, 90}},
       {}},
      {"after a pinch a new finger swipes",
       {{kDown, 1, .4f, .4f, 0},
        {kDown, 2, .6f, .6f, 0},
        {kUp, 1, .4f, .4f, 50},
        {kUp, 2, .6f, .6f, 50},
        {kDown, 3, .5f, .5f, 100},
        {kMove, 3, .5f, .7f, 130}},
       {"swipe down"}},
      {"a finger never seen going down", {{kMove, 7, .1f, .1f, 0}, {kUp, 7, .1f, .1f, 10}}, {}},
      {"the same travel on a narrower screen is no swipe",
       {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .43f, .5f, 30}},
       {},
       {330, 292}},  // 23.1 points
      {"and lifted there, a tap",
       {{kDown, 1, .5f, .5f, 0}, {kMove, 1, .43f, .5f, 30}, {kUp, 1, .43f, .5f, 60}},
       {"tap 0.43,0.50"},
       {330, 292}},
  };
  // A fresh Fingers per case, so no finger from one case is down in the next.
  for (const Case& c : cases) {
    Fingers fingers;
    EXPECT_EQ(Gestures(c.touches, c.span, fingers), c.seen) << c.name;
  }
}

// After Reset, finger 1's move and lift produce nothing. Finger 2 then taps because finger 1 no
// longer counts as a second finger down.
TEST(FingersTest, AfterAResetTheFingersDownMeanNothing) {
  Fingers fingers;
  const SDL_FPoint span{400, 300};
  EXPECT_EQ(Gestures({{SDL_FINGERDOWN, 1, .5f, .5f, 0}}, span, fingers).size(), 0u);
  fingers.Reset();
  EXPECT_EQ(Gestures({{SDL_FINGERMOTION, 1, .1f, .5f, 30}, {SDL_FINGERUP, 1, .5f, .5f, 60}}, span,
                     fingers)
                .size(),
            0u);
  EXPECT_EQ(Gestures({{SDL_FINGERDOWN, 2, .5f, .5f, 100}, {SDL_FINGERUP, 2, .5f, .5f, 150}}, span,
                     fingers),
            std::vector<std::string>{"tap 0.50,0.50"})
      << "and a new finger is alone";
}

// The fraction is scaled by 800 and 600 and rounded down, so 0.9999 gives 799. A point off the
// frame on either axis, including exactly 1, negatives, huge values and NaN, gives (-1, -1) on
// both.
TEST(DisplayTest, FingersOnTheFrameAsATable) {
  struct Case {
    SDL_FPoint finger;
    SDL_Point frame;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0, 0}, {0, 0}},       {{.5f, .5f}, {400, 300}},  {{.9999f, .9999f}, {799, 599}},
      {{1, .5f}, {-1, -1}},   {{-.01f, .5f}, {-1, -1}},  {{.5f, 1e30f}, {-1, -1}},
      {{nan, .5f}, {-1, -1}}, {{.5f, -1e30f}, {-1, -1}},
  };
  HeadlessDisplay display;
  for (const Case& c : cases) {
    const SDL_Point got = display.FingerToFrame(c.finger);
    EXPECT_EQ(got.x, c.frame.x) << c.finger.x << "," << c.finger.y;
    EXPECT_EQ(got.y, c.frame.y) << c.finger.x << "," << c.finger.y;
  }
}

// A full stop is added only when the last character sorts above '.': 'd' and '1' get one, while
// '.' and ',' do not. The empty text stays empty.
TEST(ErrorTextTest, FullStopAddedByTheRuntimeRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"", ""},
      {"Odd,", "Odd,"},  // ',' sorts below '.'
      {"I/O error 21", "I/O error 21."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithFullStop(in), out) << in;
}

// Here the stop is added unless the text already ends with '.', so "Odd," gains one, and the text
// follows a fixed first line.
TEST(ErrorTextTest, ApplicationErrorAddsAFullStopUnlessThereIsOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"Cannot find sound x.wav", "Exception in module krel.\nCannot find sound x.wav."},
      {"Out of memory.", "Exception in module krel.\nOut of memory."},
      {"Odd,", "Exception in module krel.\nOdd,."},  // not the tick box's rule
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ApplicationErrorText(in), out) << in;
}

TEST(WindowDisplayTest, WindowPointsOnTheFrameAsATable) {
  struct Case {
    const char* name;
    SDL_Rect placed;  // where the frame shows in the window
    SDL_Point window;
    SDL_Point frame;
  };
  const SDL_Rect wide = {240, 0, 1440, 1080};  // a 1920 x 1080 screen
  const SDL_Rect same = {0, 0, 800, 600};
  const Case cases[] = {
      {"first pixel", wide, {240, 0}, {0, 0}},
      {"last pixel", wide, {1679, 1079}, {799, 599}},
      {"middle", wide, {960, 540}, {400, 300}},
      {"one left of the frame is off it", wide, {239, 540}, {-1, 300}},
      {"one right of the frame is off it", wide, {1680, 540}, {800, 300}},
      {"far off stays just off", wide, {-5000, 100000}, {-1, 600}},
      {"smallest ints", wide, {INT_MIN, INT_MIN}, {-1, -1}},
      {"largest ints", wide, {INT_MAX, INT_MAX}, {800, 600}},
      {"smallest ints, frame at the origin", same, {INT_MIN, INT_MIN}, {-1, -1}},
      {"largest ints, frame at the origin", same, {INT_MAX, INT_MAX}, {800, 600}},
      // In 32 bits, 7158579 * 600 wraps round to row 300, the middle of a box.
      {"would wrap onto the middle", same, {400, 7158579}, {400, 600}},
      {"from a synthetic event", same, {400, -22708906}, {400, -1}},
      {"frame placed far out", {INT_MAX - 800, INT_MIN, 800, 600}, {INT_MIN, INT_MAX}, {-1, 600}},
      {"nothing placed", {0, 0, 0, 0}, {10, 10}, {-1, -1}},
  };
  // The point minus the frame's origin is scaled by 800 over its width and 600 over its height,
  // rounding down, and clamped to -1..800 and -1..600. In the wide case, (1679 - 240) * 800 / 1440
  // is 799.4, giving 799, and 239 gives -0.55, which becomes -1, not 0. A frame of zero size maps
  // everything to (-1, -1).
  for (const Case& c : cases) {
    const SDL_Point got = WindowDisplay::MapToFrame(c.window, c.placed);
    EXPECT_EQ(got.x, c.frame.x) << c.name;
    EXPECT_EQ(got.y, c.frame.y) << c.name;
  }
}

// Whoever has the window's events, writing down what the event handler hands on.
struct EventLog final : EventTarget {
  std::vector<std::string> calls;
  // A pad's button arrives with no layout letter, so SDL_GetKeyName gives an empty name, as "key
  // Return ()" in the table shows.
  void KeyDown(KeyPress key) override {
    calls.push_back(std::string("key ") + SDL_GetScancodeName(key.place) + " (" +
                    SDL_GetKeyName(key.letter) + ")");
  }
  void SwitchFullScreen() override { calls.push_back("full screen"); }
  void MouseButton(std::uint8_t button, bool down, SDL_Point at) override {
    calls.push_back("button " + std::to_string(button) + (down ? " down at " : " up at ") +
                    std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void SetApplicationActive(bool active) override {
    calls.push_back(active ? "active" : "inactive");
  }
  // The event type is written as SDL's number for it, so down, motion and lift are told apart in
  // the log.
  void Finger(const SDL_TouchFingerEvent& f) override {
    calls.push_back("finger " + std::to_string(f.type) + " " + std::to_string(f.fingerId));
  }
  void Repaint() override { calls.push_back("repaint"); }
};

SDL_Event KeyEvent(SDL_Scancode place, SDL_Keycode letter, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = place;
  e.key.keysym.sym = letter;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<std::uint8_t>(what);
  return e;
}

SDL_Event MouseEvent(Uint32 type, std::uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event PadEvent(SDL_GameControllerButton button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<std::uint8_t>(button);
  return e;
}

// Marks the event as SDL's mouse made from a finger, which the handler drops.
SDL_Event TouchMouse(SDL_Event e) {
  e.button.which = SDL_TOUCH_MOUSEID;
  return e;
}

SDL_Event FingerEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 5;
  return e;
}

SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// HandleEvent returns false only for a quit request. Repeated keys are dropped, restored and shown
// windows become active before they repaint, and a mouse made of a finger is ignored. Pad buttons
// arrive as key presses of Return, Escape or an arrow by place only. X and released buttons do
// nothing.
TEST(EventsTest, EachEventAsTheGameAndItsBoxesTakeIt) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    SDL_Event event;
    Calls calls;
    bool goesOn = true;
  };
  const Case cases[] = {
      {"F11", KeyEvent(SDL_SCANCODE_F11, SDLK_F11), {"full screen"}},
      {"F11 held", KeyEvent(SDL_SCANCODE_F11, SDLK_F11, true), {}},
      {"F12 is a key like any other", KeyEvent(SDL_SCANCODE_F12, SDLK_F12), {"key F12 (F12)"}},
      {"Esc", KeyEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {"key Escape (Escape)"}},
      {"Esc held", KeyEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true), {}},
      {"a key's place and its layout's letter", KeyEvent(SDL_SCANCODE_Y, SDLK_z), {"key Y (Z)"}},
      {"a key let go", OfType(SDL_KEYUP), {}},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"inactive"}},
      {"minimized", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {"inactive"}},
      {"hidden (a browser tab out of sight)", WindowEvent(SDL_WINDOWEVENT_HIDDEN), {"inactive"}},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {"active"}},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), {"active", "repaint"}},
      {"shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), {"active", "repaint"}},
      {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {"repaint"}},
      {"size changed", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), {"repaint"}},
      {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), {}},
      {"left button down",
       MouseEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34),
       {"button 1 down at 12,34"}},
      {"left button up",
       MouseEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 56, 78),
       {"button 1 up at 56,78"}},
      {"right button down",
       MouseEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, -3, 9000),
       {"button 3 down at -3,9000"}},
      {"a mouse made of a finger presses nothing",
       TouchMouse(MouseEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34)),
       {}},
      {"nor lets go", TouchMouse(MouseEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 34)), {}},
      {"a finger down", FingerEvent(SDL_FINGERDOWN), {"finger 1792 5"}},
      {"a finger moved", FingerEvent(SDL_FINGERMOTION), {"finger 1794 5"}},
      {"a finger lifted", FingerEvent(SDL_FINGERUP), {"finger 1793 5"}},
      {"pad A", PadEvent(SDL_CONTROLLER_BUTTON_A), {"key Return ()"}},
      {"pad Start", PadEvent(SDL_CONTROLLER_BUTTON_START), {"key Return ()"}},
      {"pad B", PadEvent(SDL_CONTROLLER_BUTTON_B), {"key Escape ()"}},
      {"pad Back", PadEvent(SDL_CONTROLLER_BUTTON_BACK), {"key Escape ()"}},
      {"d-pad up", PadEvent(SDL_CONTROLLER_BUTTON_DPAD_UP), {"key Up ()"}},
      {"d-pad down", PadEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {"key Down ()"}},
      {"d-pad left", PadEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {"key Left ()"}},
      {"d-pad right", PadEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {"key Right ()"}},
      {"pad X stands for nothing", PadEvent(SDL_CONTROLLER_BUTTON_X), {}},
      {"pad A let go", PadEvent(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), {}},
      {"a pad plugged in with no pads to open it on", OfType(SDL_CONTROLLERDEVICEADDED), {}},
      {"a quit request ends the loop", OfType(SDL_QUIT), {}, false},
  };
  for (const Case& c : cases) {
    EventLog log;
    // With no pads given, a pad being plugged in has nothing to open it on and makes no call.
    EXPECT_EQ(HandleEvent(c.event, log, nullptr), c.goesOn) << c.name;
    EXPECT_EQ(log.calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace krel
