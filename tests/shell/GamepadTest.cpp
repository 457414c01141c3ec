/*
 * Tests the game's pad support from the stick up. StickDirection turns a stick's axes into one
 * direction. Gamepads opens virtual pads as SDL announces them and folds their buttons into held
 * input bits. Controls joins those bits with a keyboard snapshot, and the drawn boxes can be
 * answered from a pad. PadTest owns SDL's event queue, and a pad's change reaches the Gamepads
 * only when Pump drains the queue into Handle, so each check follows a change and a pump.
 * PadBoxTest drives a box by running one queued step each time the box shows.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Input.h"
#include "game/Host.h"
#include "shell/Controls.h"
#include "shell/Display.h"
#include "shell/DrawnDialogs.h"
#include "shell/Gamepads.h"
#include "support/Deadline.h"
#include "support/VirtualPad.h"

namespace krel {
namespace {

// The cases put the dead zone's edge between 16384 and 16385 on either axis. A push counts only
// when one axis clearly outweighs the other: (-30000, 15000) is left, but (30000, -16000) and
// (-30000, -30000) give 0.
TEST(StickTest, TurnsOnlyOutsideTheDeadZoneAndOnAClearDirection) {
  struct Case {
    const char* name;
    int x, y;
    std::uint8_t direction;
  };
  const Case cases[] = {
      {"at rest", 0, 0, 0},
      {"a thumb resting on it", -12000, 9000, 0},
      {"just inside the dead zone", -16384, 0, 0},
      {"just outside it", -16385, 0, input::kLeft},
      {"just inside the dead zone, upwards", 0, -16384, 0},
      {"just outside it, upwards", 0, -16385, input::kUp},
      {"just outside it, downwards", 0, 16385, input::kDown},
      {"full left", -32768, 0, input::kLeft},
      {"full right", 32767, 0, input::kRight},
      {"up is negative", 0, -32768, input::kUp},
      {"down", 0, 32767, input::kDown},
      {"mostly left", -30000, 15000, input::kLeft},
      {"mostly down", 14000, 28000, input::kDown},
      {"a diagonal", -30000, -30000, 0},
      {"nearer a diagonal than an axis", 30000, -16000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StickDirection(c.x, c.y), c.direction) << c.name;
}

// SDL's event queue and game-controller subsystem, with the game's pads on them.
class PadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  // Events left in the queue by an earlier test, such as a pad's removal, would otherwise reach
  // this test's pads.
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // Hands the queued events to the pads, as the message loop would.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.Handle(e);
  }
  // Emplacing creates the virtual pad, and the pump hands SDL's device-added event to the pads,
  // which open it.
  void Plug() {
    pad.emplace();
    ASSERT_TRUE(pad->Plugged()) << SDL_GetError();
    Pump();
  }

  Gamepads pads;
  // Kept in an optional so a test can plug the pad in by emplace and pull it out by reset. It is
  // declared after pads, so it is destroyed first.
  std::optional<test::VirtualPad> pad;
};

TEST_F(PadTest, PadsOpenAndCloseAsTheyArePluggedAndTheirInputsAreHeldStates) {
  EXPECT_EQ(pads.Count(), 0u);
  Plug();
  EXPECT_EQ(pads.Count(), 1u);
  test::VirtualPad second;
  Pump();
  EXPECT_EQ(pads.Count(), 2u);

  struct Case {
    std::vector<SDL_GameControllerButton> buttons;
    int x, y;
    std::uint8_t held;
  };
  // Held is the OR of every source. The d-pad's up and the stick pushed full left give up and left
  // together.
  const Case cases[] = {
      {{SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, input::kUp},
      {{SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, input::kDown},
      {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, input::kLeft},
      {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, input::kRight},
      {{SDL_CONTROLLER_BUTTON_A}, 0, 0, input::kConfirm},
      {{SDL_CONTROLLER_BUTTON_START}, 0, 0, input::kConfirm},
      {{}, 32767, 0, input::kRight},
      {{SDL_CONTROLLER_BUTTON_DPAD_UP}, -32768, 0, input::kUp | input::kLeft},
      // B and Back are presses of Esc, never held states; X, Y and the shoulders do
      // nothing.
      {{SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    // LetGo and the explicit Stick call make each case start from its own buttons and stick, not
    // the previous case's.
    pad->LetGo();
    for (auto b : c.buttons) pad->Hold(b);
    pad->Stick(c.x, c.y);
    Pump();
    EXPECT_EQ(pads.Held(), c.held) << testing::PrintToString(c.buttons) << " " << c.x;
  }

  pad->LetGo();
  second.Hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad->Hold(SDL_CONTROLLER_BUTTON_A);
  Pump();
  EXPECT_EQ(pads.Held(), input::kLeft | input::kConfirm) << "both pads count";
  second.Unplug();
  Pump();
  EXPECT_EQ(pads.Count(), 1u);
  EXPECT_EQ(pads.Held(), input::kConfirm) << "a pad pulled out holds nothing";
  // Destroying the virtual pad unplugs it, and after the pump the pads have closed it and hold
  // nothing.
  pad.reset();
  Pump();
  EXPECT_EQ(pads.Count(), 0u);
  EXPECT_EQ(pads.Held(), 0);
}

TEST_F(PadTest, PadInputsHeldThroughABoxCountOnlyOnceLetGoAndKeysWorkBeside) {
  std::vector<std::uint8_t> keys(SDL_NUM_SCANCODES, 0);
  bool focused = true;
  // A null snapshot stands for a window without keyboard focus, and the test below shows the pads
  // count for nothing then either.
  Controls input([&]() -> const std::uint8_t* { return focused ? keys.data() : nullptr; }, &pads);
  auto poll = [&] {
    Pump();
    input.Poll();
    return input.States();
  };
  Plug();
  pad->Hold(SDL_CONTROLLER_BUTTON_A);
  pad->Stick(-32768, 0);
  EXPECT_EQ(poll(), input::kConfirm | input::kLeft);
  focused = false;
  EXPECT_EQ(poll(), 0) << "the pads count only while the window has the keyboard";
  focused = true;

  // IgnoreHeld masks what is held at that moment, the A button and the stick, until each is let
  // go. Anything pressed afterwards counts at once.
  input.IgnoreHeld();  // A answered a box and the stick stayed left
  keys[SDL_SCANCODE_UP] = 1;
  EXPECT_EQ(poll(), input::kUp) << "held through the box: ignored; a key pressed after: counts";
  pad->Stick(0, 0);
  EXPECT_EQ(poll(), input::kUp);
  pad->Stick(-32768, 0);
  EXPECT_EQ(poll(), input::kUp | input::kLeft) << "the stick let go and pushed again";
  // Start feeds the same confirm bit as A. While A is still held from before the box, the bit
  // stays ignored, and only after both are let go does a fresh A count.
  pad->Hold(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(poll(), input::kUp | input::kLeft) << "Start confirms as A, which is still ignored";
  pad->Hold(SDL_CONTROLLER_BUTTON_A, false);
  pad->Hold(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(poll(), input::kUp | input::kLeft);
  pad->Hold(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(poll(), input::kUp | input::kLeft | input::kConfirm);
}

// The drawn boxes answered from a pad: each step runs when the box shows (at its
// opening and after each move of the focus).
class PadBoxTest : public PadTest {
 protected:
  // Showings of the game's own frame are skipped. Each showing of a box pops and runs one step,
  // and a box that shows again with no steps left is ended through the deadline.
  void SetUp() override {
    PadTest::SetUp();
    display.onShow = [this](const SDL_Surface* shown) {
      if (shown == display.Surface()) return;
      if (steps.empty()) {
        // The box should have been answered: end it rather than wait forever.
        if (deadline) deadline->ScriptRanOut();
        return;
      }
      // Copied out and popped before it runs, so the queue already reflects this step when the box
      // shows next.
      const auto step = steps.front();
      steps.pop_front();
      step();
    };
  }
  // The question and the error box, each waiting for the steps to answer it as `what`
  // says.
  Answer Confirm(const std::string& what) {
    deadline.emplace(what);
    const Answer answer = dialogs.Confirm("Хотите выйти?");
    deadline.reset();
    return answer;
  }
  void ShowError(const std::string& what) {
    deadline.emplace(what);
    dialogs.ShowError("File not found.", "Krel");
    deadline.reset();
  }
  // A step: a fresh press of one button, the others let go.
  std::function<void()> Press(SDL_GameControllerButton button) {
    // Letting everything go first makes the button a new press even if the previous step held it.
    // No pump happens here because the open box takes the pad's events itself.
    return [this, button] {
      pad->LetGo();
      pad->Hold(button);
    };
  }

  HeadlessDisplay display;
  DrawnDialogs dialogs{display, &pads};
  std::deque<std::function<void()>> steps;
  std::optional<test::Deadline> deadline;
};

TEST_F(PadBoxTest, EachWayOfAnsweringTheQuestion) {
  const auto a = SDL_CONTROLLER_BUTTON_A, b = SDL_CONTROLLER_BUTTON_B;
  const auto left = SDL_CONTROLLER_BUTTON_DPAD_LEFT, right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  struct Case {
    const char* name;
    std::vector<SDL_GameControllerButton> presses;
    Answer answer;
  };
  const Case cases[] = {
      {"A on the default", {a}, Answer::Yes},
      {"Start", {SDL_CONTROLLER_BUTTON_START}, Answer::Yes},
      {"B", {b}, Answer::No},
      {"Back", {SDL_CONTROLLER_BUTTON_BACK}, Answer::No},
      {"right, then A", {right, a}, Answer::No},
      {"down, then A", {SDL_CONTROLLER_BUTTON_DPAD_DOWN, a}, Answer::No},
      {"right, left, then A", {right, left, a}, Answer::Yes},
      {"left wraps round to No", {left, a}, Answer::No},
      {"B whatever the focus", {right, right, b}, Answer::No},
  };
  Plug();
  for (const Case& c : cases) {
    for (auto button : c.presses) steps.push_back(Press(button));
    EXPECT_EQ(Confirm(std::string("the answer by ") + c.name), c.answer) << c.name;
    EXPECT_TRUE(steps.empty()) << c.name;
    EXPECT_FALSE(dialogs.QuitRequested()) << c.name;
    // Buttons still held when the box closed are released and pumped, so they cannot carry into
    // the next case's first press.
    pad->LetGo();
    Pump();
  }
}

TEST_F(PadBoxTest, BOrAClosesAnErrorBox) {
  Plug();
  for (auto button : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_A}) {
    steps.push_back(Press(button));
    ShowError("the error box to close");
    EXPECT_FALSE(dialogs.QuitRequested()) << "closed by the button, not given up on";
    pad->LetGo();
    Pump();
  }
}

TEST_F(PadBoxTest, APadPluggedInOrPulledOutWhileABoxIsOpen) {
  // Plugged in while the box shows: the box opens it, and it answers the box.
  auto expose = [] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
  };
  // Plugging a pad in does not make the box show, so an exposed event is pushed to show it again
  // and run the next step.
  steps.push_back([&] {
    pad.emplace();
    expose();
  });
  steps.push_back(Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  steps.push_back(Press(SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(Confirm("No by the pad plugged in while the box is open"), Answer::No);
  EXPECT_EQ(pads.Count(), 1u);
  // Pulled out while the box shows: closed there, and the keys still answer.
  steps.push_back([&] {
    pad.reset();
    expose();
  });
  steps.push_back([] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
  });
  EXPECT_EQ(Confirm("Enter after the pad was pulled out"), Answer::Yes);
  EXPECT_EQ(pads.Count(), 0u);
}

}  // namespace
}  // namespace krel
