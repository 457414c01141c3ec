#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/Display.h"
#include "shell/DrawnDialogs.h"
#include "support/Deadline.h"

namespace krel {
namespace {

constexpr std::uint32_t kButtonFace = 0xE1E1E1;

std::uint32_t Pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}

// Runs of the buttons' face colour along a row (a letter's edge may share the colour
// for a pixel or two, a button's face never less than its width).
std::vector<SDL_Rect> FaceRuns(const SDL_Surface* s, int y) {
  std::vector<SDL_Rect> runs;
  for (int x = 0; x < s->w; ++x) {
    if (Pixel(s, x, y) != kButtonFace) continue;
    const int left = x;
    while (x < s->w && Pixel(s, x, y) == kButtonFace) ++x;
    if (x - left >= 40) runs.push_back({left, y, x - left, 10});
  }
  return runs;
}

// The buttons of a box on the screen, left to right, found by their face colour a
// little below the top edge of the highest one, above their labels.
std::vector<SDL_Rect> ButtonsOn(const SDL_Surface* s) {
  for (int y = 0; y + 3 < s->h; ++y)
    if (!FaceRuns(s, y).empty()) return FaceRuns(s, y + 3);
  return {};
}

SDL_Event Key(SDL_Keycode sym, SDL_Scancode place, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = place;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Mouse(Uint32 type, SDL_Point at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = at.x;
  e.button.y = at.y;
  return e;
}

// A finger's event at a point of the frame, which fills the headless display's window.
SDL_Event Finger(Uint32 type, SDL_Point at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 1;
  e.tfinger.x = (static_cast<float>(at.x) + 0.5f) / Display::kWidth;
  e.tfinger.y = (static_cast<float>(at.y) + 0.5f) / Display::kHeight;
  return e;
}

// What a finger touching a point and lifting without moving sends, as SDL sends it:
// the finger's events, each with its mouse made of the finger behind it.
enum class Touch { None, Tap, FingerLiftOnly, MouseOfAFinger, SwipeFrom };

// A step of a script: a key, or a click on button N (press and release on it), or a
// press on one button and a release on another, or a touch on button N, `above`
// pixels above its centre.
struct Step {
  SDL_Event key{};
  int click = -1;
  int releaseOn = -1;
  Touch touch = Touch::None;
  int above = 0;
};

// Boxes drawn on a headless display, answered by a script of events queued once the
// box shows. A quit request queued behind them closes a box they leave open.
class DialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_FillRect(display.Canvas(), nullptr, 0x204060);
    display.ShowCursor(false);
    display.onShow = [this](const SDL_Surface* shown) {
      if (shown == display.Surface() || script.empty()) return;
      cursorWhileOpen = display.CursorShown();
      if (look) look(shown);
      boxes.push_back(ButtonsOn(shown));
      for (const Step& step : script) Queue(step, boxes.back());
      script.clear();
      if (deadline) deadline->QuitBehindScript();
    };
  }

  // The question and the error box, each waiting for the script to answer it as
  // `what` says.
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
  static int Pending() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  static SDL_Point Centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  static void Queue(const Step& step, const std::vector<SDL_Rect>& buttons) {
    SDL_Event e = step.key;
    if (step.touch != Touch::None) {
      SDL_Point at = Centre(buttons.at(step.click));
      at.y -= step.above;
      auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
      auto mouse = [&](Uint32 type) {
        SDL_Event m = Mouse(type, at);
        m.button.which = SDL_TOUCH_MOUSEID;
        push(m);
      };
      if (step.touch != Touch::FingerLiftOnly && step.touch != Touch::MouseOfAFinger)
        push(Finger(SDL_FINGERDOWN, at));
      if (step.touch != Touch::FingerLiftOnly) mouse(SDL_MOUSEBUTTONDOWN);
      if (step.touch == Touch::SwipeFrom) {
        at.x += 60;
        push(Finger(SDL_FINGERMOTION, at));
        at.x -= 60;  // and back onto the button before lifting
      }
      if (step.touch != Touch::MouseOfAFinger) push(Finger(SDL_FINGERUP, at));
      mouse(SDL_MOUSEBUTTONUP);
      return;
    }
    if (step.click < 0) {
      SDL_PushEvent(&e);
      return;
    }
    e = Mouse(SDL_MOUSEBUTTONDOWN, Centre(buttons.at(step.click)));
    SDL_PushEvent(&e);
    const int up = step.releaseOn >= 0 ? step.releaseOn : step.click;
    e = Mouse(SDL_MOUSEBUTTONUP, Centre(buttons.at(up)));
    SDL_PushEvent(&e);
  }

  HeadlessDisplay display;
  DrawnDialogs dialogs{display};
  std::vector<Step> script;
  std::function<void(const SDL_Surface*)> look;  // what the test sees when a box opens
  std::optional<test::Deadline> deadline;
  std::vector<std::vector<SDL_Rect>> boxes;  // the buttons of each box shown
  bool cursorWhileOpen = false;
};

TEST_F(DialogsTest, EachWayOfAnsweringTheQuestion) {
  const Step y{Key(SDLK_y, SDL_SCANCODE_Y)}, n{Key(SDLK_n, SDL_SCANCODE_N)};
  const Step enter{Key(SDLK_RETURN, SDL_SCANCODE_RETURN)},
      esc{Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)};
  const Step tab{Key(SDLK_TAB, SDL_SCANCODE_TAB)}, left{Key(SDLK_LEFT, SDL_SCANCODE_LEFT)};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Answer answer;
  };
  const Case cases[] = {
      {"Enter on the default", {enter}, Answer::Yes},
      {"keypad Enter", {{Key(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}}, Answer::Yes},
      {"Space", {{Key(SDLK_SPACE, SDL_SCANCODE_SPACE)}}, Answer::Yes},
      {"Esc", {esc}, Answer::No},
      {"Y", {y}, Answer::Yes},
      {"N", {n}, Answer::No},
      {"Tab, Enter", {tab, enter}, Answer::No},
      {"Tab twice, Enter", {tab, tab, enter}, Answer::Yes},
      {"Left wraps round, Enter", {left, enter}, Answer::No},
      {"Right, Down, Enter",
       {{Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT)}, {Key(SDLK_DOWN, SDL_SCANCODE_DOWN)}, enter},
       Answer::Yes},
      {"Y on a layout without Latin letters", {{Key(0x43D, SDL_SCANCODE_Y)}}, Answer::Yes},
      {"Z where Y is printed", {{Key(SDLK_y, SDL_SCANCODE_Z)}}, Answer::Yes},
      {"the key at Y's place printing Z", {{Key(SDLK_z, SDL_SCANCODE_Y)}, n}, Answer::No},
      {"a click on Yes", {{SDL_Event{}, 0}}, Answer::Yes},
      {"a click on No", {{SDL_Event{}, 1}}, Answer::No},
      {"pressed on Yes, let go on No: nothing", {{SDL_Event{}, 0, 1}, n}, Answer::No},
      {"repeats of Enter and Esc do nothing",
       {{Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)},
        {Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true)},
        n},
       Answer::No},
      {"other keys do nothing",
       {{Key(SDLK_q, SDL_SCANCODE_Q)}, {Key(SDLK_F1, SDL_SCANCODE_F1)}, y},
       Answer::Yes},
  };
  for (const Case& c : cases) {
    script = c.steps;
    EXPECT_EQ(Confirm(std::string("the answer by ") + c.name), c.answer) << c.name;
    EXPECT_EQ(Pending(), 0) << c.name << ": every step was taken by the box";
  }
  ASSERT_EQ(boxes.size(), std::size(cases));
  EXPECT_EQ(boxes.front().size(), 2u) << "Yes and No";
  EXPECT_FALSE(dialogs.QuitRequested());
}

TEST_F(DialogsTest, ATapPressesTheButtonItTouchesOnce) {
  const Step n{Key(SDLK_n, SDL_SCANCODE_N)}, y{Key(SDLK_y, SDL_SCANCODE_Y)};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Answer answer;
  };
  const Case cases[] = {
      {"a tap on Yes", {{SDL_Event{}, 0, -1, Touch::Tap}}, Answer::Yes},
      {"a tap on No", {{SDL_Event{}, 1, -1, Touch::Tap}}, Answer::No},
      {"a tap on the box above Yes does nothing",
       {{SDL_Event{}, 0, -1, Touch::Tap, 40}, n},
       Answer::No},
      {"a tap higher on the box does nothing",
       {{SDL_Event{}, 1, -1, Touch::Tap, 70}, y},
       Answer::Yes},
      {"a tap beside the box does nothing", {{SDL_Event{}, 0, -1, Touch::Tap, 250}, n}, Answer::No},
      {"SDL's mouse made of a finger presses nothing",
       {{SDL_Event{}, 0, -1, Touch::MouseOfAFinger}, n},
       Answer::No},
      {"a finger put down before the box opened presses nothing when it lifts",
       {{SDL_Event{}, 0, -1, Touch::FingerLiftOnly}, n},
       Answer::No},
      {"a swipe that comes back onto Yes presses nothing",
       {{SDL_Event{}, 0, -1, Touch::SwipeFrom}, n},
       Answer::No},
  };
  for (const Case& c : cases) {
    script = c.steps;
    EXPECT_EQ(Confirm(std::string("the answer by ") + c.name), c.answer) << c.name;
    SDL_Event rest;
    while (SDL_PollEvent(&rest))  // a tap's own mouse events may trail the answer
      EXPECT_TRUE(rest.type == SDL_MOUSEBUTTONUP && rest.button.which == SDL_TOUCH_MOUSEID)
          << c.name << ": every other step was taken by the box";
  }
  script = {{SDL_Event{}, 0, -1, Touch::Tap}};
  ShowError("a tap on OK to close the error box");
  EXPECT_FALSE(dialogs.QuitRequested());
}

TEST_F(DialogsTest, TheBoxLiesOverTheFrameWhichStaysAsItWas) {
  std::vector<std::uint32_t> before;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) before.push_back(Pixel(display.Surface(), x, y));
  const SDL_Surface* onScreen = display.onScreen.get();
  bool covered = false, centred = false;
  look = [&](const SDL_Surface* shown) {
    covered = Pixel(shown, 400, 300) != 0x204060;
    centred = Pixel(shown, 5, 5) == 0x204060 && Pixel(shown, 795, 595) == 0x204060;
  };
  script = {{Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}};
  ShowError("Enter to close the error box");
  EXPECT_TRUE(covered);
  EXPECT_TRUE(centred);
  EXPECT_TRUE(cursorWhileOpen) << "the pointer shows while a box is open";
  EXPECT_FALSE(display.CursorShown()) << "and is hidden again";
  std::vector<std::uint32_t> after, shown;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      after.push_back(Pixel(display.Surface(), x, y));
      shown.push_back(Pixel(onScreen, x, y));
    }
  EXPECT_EQ(after, before);
  EXPECT_EQ(shown, before) << "the frame is back on the screen";
}

TEST_F(DialogsTest, TheErrorBoxClosesWithOkEnterOrEscAndHasAnErrorMark) {
  const Step steps[] = {{Key(SDLK_RETURN, SDL_SCANCODE_RETURN)},
                        {Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
                        {Key(SDLK_SPACE, SDL_SCANCODE_SPACE)},
                        {SDL_Event{}, 0}};
  int red = 0;
  for (const Step& step : steps) {
    // Y and N mean nothing to an error box: the step after them closes it.
    script = {{Key(SDLK_y, SDL_SCANCODE_Y)}, {Key(SDLK_n, SDL_SCANCODE_N)}, step};
    ShowError("the error box to close on its step " + std::to_string(&step - steps));
    EXPECT_EQ(Pending(), 0);
  }
  EXPECT_EQ(boxes.back().size(), 1u) << "one OK button";
  look = [&](const SDL_Surface* shown) {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) red += Pixel(shown, x, y) == 0xD83B3B;
  };
  script = {{Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}};
  ShowError("Enter to close the error box");
  EXPECT_GT(red, 200) << "the error mark";
  red = 0;
  script = {{Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}};
  Confirm("Enter to answer the question");
  EXPECT_EQ(red, 0) << "the question has no icon";
}

TEST_F(DialogsTest, AQuitRequestClosesTheBoxAndIsKept) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  script = {{quit}};
  EXPECT_EQ(Confirm("the quit request to close the box"), Answer::No);
  EXPECT_TRUE(dialogs.QuitRequested());
}

}  // namespace
}  // namespace krel
