// The real message loop and the drawn boxes, headless, fed with window-system events
// taken from the input: keys, clicks anywhere (the window's far corners included),
// window events, pad buttons and pads plugged and pulled, held keys, and the clock
// moving between passes. The game runs from its menu with the later levels missing,
// so both boxes come up.
//
// Input: one byte whose lowest bit says whether level 1 is there, then records of one
// opcode byte and its operands; see Feed.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "Game.h"
#include "Program.h"
#include "game/LevelFormat.h"
#include "shell/DrawnDialogs.h"
#include "shell/Gamepads.h"
#include "support/VirtualPad.h"

namespace {

using krel::Display;

// Pauses are 90,000 passes; the loop sleeps through a batch of free passes, so an
// input's passes are limited to keep the runs fast.
constexpr int kMaxPasses = 4000;

// Level 1: earth in a ring of water, a few food cells and an exit, mushrooms and sand.
void WriteLevelOne() {
  krel::LevelGrid grid;
  for (auto& column : grid.cells) column.fill(krel::Earth);
  for (int i = 1; i <= krel::kFieldSide; ++i)
    grid.At(1, i) = grid.At(krel::kFieldSide, i) = grid.At(i, 1) = grid.At(i, krel::kFieldSide) =
        krel::Water;
  for (int i = 0; i < 10; ++i) grid.At(6 + 3 * i, 9) = krel::Food;
  grid.At(21, 4) = krel::Exit;
  grid.At(11, 31) = krel::Mushroom;
  grid.At(31, 31) = krel::Sand;
  const std::vector<unsigned char> bytes = krel::EncodeLevel(grid);
  krel::fuzz::WriteFile("1.lev", bytes.data(), bytes.size());
}

// The drawn boxes, made once the display is.
class LateBoxes final : public krel::Dialogs {
 public:
  krel::Answer Confirm(const std::string& text) override {
    return drawn ? drawn->Confirm(text) : krel::Answer::No;
  }
  void ShowError(const std::string& text, const std::string& caption) override {
    if (drawn) drawn->ShowError(text, caption);
  }
  bool QuitRequested() const override { return drawn && drawn->QuitRequested(); }
  std::unique_ptr<krel::DrawnDialogs> drawn;
};

// A pad of the test's own that the input plugs in, pulls out and holds.
std::optional<krel::test::VirtualPad>& Pad() {
  static std::optional<krel::test::VirtualPad> pad;
  return pad;
}

class Feeder {
 public:
  Feeder(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}

  std::vector<std::uint8_t> keys = std::vector<std::uint8_t>(SDL_NUM_SCANCODES, 0);
  bool focused = true;
  std::uint32_t now = 1000;

  // A pass of the loop read the clock.
  void Pass() {
    now += step_;
    if (++passes_ >= kMaxPasses) return Quit();
    if (wait_ > 0) {
      --wait_;
      return;
    }
    Feed();
  }
  // A box showed (opened, or its focus moved): one record, then a repaint that brings
  // the box back here, so that a box never waits for an event that will not come.
  void BoxShown() {
    Feed();
    Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
  }

 private:
  bool Has(std::size_t n) const { return static_cast<std::size_t>(end_ - data_) >= n; }
  std::uint8_t Byte() { return Has(1) ? *data_++ : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Queues an event as the window system would send it: a window without the focus
  // gets no keys, clicks or pad buttons.
  void Push(SDL_Event e) const {
    const bool input = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP ||
                       e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                       e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP;
    if (!(input && away_)) SDL_PushEvent(&e);
  }
  void Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    if (!quit_) Push(e);
    quit_ = true;
  }
  static SDL_Event WindowEvent(std::uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  SDL_Scancode Key() {
    // Mostly the keys the game and its boxes know, sometimes any key at all.
    static constexpr SDL_Scancode kKnown[] = {
        SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE,
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,     SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_W,      SDL_SCANCODE_A,      SDL_SCANCODE_S,        SDL_SCANCODE_D,
        SDL_SCANCODE_Y,      SDL_SCANCODE_N,      SDL_SCANCODE_TAB,      SDL_SCANCODE_F11,
        SDL_SCANCODE_KP_8,   SDL_SCANCODE_KP_2,   SDL_SCANCODE_KP_4,     SDL_SCANCODE_KP_6,
    };
    const std::uint8_t b = Byte();
    if (b < 200) return kKnown[b % std::size(kKnown)];
    return static_cast<SDL_Scancode>(Byte() % SDL_NUM_SCANCODES);
  }

  // One record: an event pushed, or the keys' or the clock's state changed.
  void Feed() {
    if (!Has(1)) return Quit();
    SDL_Event e{};
    switch (Byte() % 12) {
      case 0:
      case 1: {
        e.type = SDL_KEYDOWN;
        const std::uint8_t flags = Byte();
        e.key.keysym.scancode = Key();
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        e.key.repeat = flags & 1;
        // The keyboard's state follows its events, as SDL keeps it.
        keys[e.key.keysym.scancode] = 1;
        if (flags & 2) Push(e);
        return Push(e);
      }
      case 2:
        e.type = SDL_KEYUP;
        e.key.keysym.scancode = Key();
        keys[e.key.keysym.scancode] = 0;
        return Push(e);
      case 3:
      case 4: {
        e.type = Byte() & 1 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
        e.button.button = static_cast<std::uint8_t>(1 + Byte() % 3);
        // Anywhere: near the buttons of a box, or at the far ends of the range.
        const std::uint8_t how = Byte();
        e.button.x = how & 1 ? Int() : 300 + Byte() * 2;
        e.button.y = how & 2 ? Int() : 280 + Byte();
        return Push(e);
      }
      case 5: {
        static constexpr std::uint8_t kWindow[] = {
            SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
            SDL_WINDOWEVENT_RESTORED,     SDL_WINDOWEVENT_EXPOSED,    SDL_WINDOWEVENT_SHOWN,
            SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_HIDDEN,
        };
        const std::uint8_t what = kWindow[Byte() % std::size(kWindow)];
        Push(WindowEvent(what));
        // An inactive game waits for the window system without reading the clock:
        // the next record (no input reaches the window meanwhile), then the window
        // back, come with it.
        if ((what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_MINIMIZED) && !away_) {
          away_ = true;
          Feed();
          away_ = false;
          Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
          Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        }
        return;
      }
      case 6:
        e.type = Byte() & 1 ? SDL_CONTROLLERBUTTONUP : SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Byte() % (SDL_CONTROLLER_BUTTON_MAX + 2);
        return Push(e);
      case 7: {
        const std::uint8_t how = Byte();
        if (how & 2) {
          // The pad really plugged in or pulled out: SDL reports it.
          if (Pad())
            Pad().reset();
          else
            Pad().emplace();
          return;
        }
        // A report of any device at all, real or not.
        e.type = how & 1 ? SDL_CONTROLLERDEVICEREMOVED : SDL_CONTROLLERDEVICEADDED;
        e.cdevice.which = static_cast<std::int8_t>(Byte());
        return Push(e);
      }
      case 8:
        // Keys held or let go without an event (a key pressed before the window had
        // the keyboard), and the keyboard focus.
        {
          const SDL_Scancode key = Key();
          keys[key] = Byte() & 1;
        }
        focused = Byte() % 8 != 0;
        return;
      case 9:
        wait_ = Byte() % 64;
        step_ = Byte() % 40;
        return;
      case 10: {
        // The pad's buttons and stick held or let go; SDL reports it at its next look.
        const std::uint8_t button = Byte();
        const std::uint8_t down = Byte();
        if (Pad()) {
          Pad()->Hold(static_cast<SDL_GameControllerButton>(button % SDL_CONTROLLER_BUTTON_MAX),
                      down & 1);
          if (down & 2) {
            const auto x = static_cast<std::int16_t>(Int());
            const auto y = static_cast<std::int16_t>(Int());
            Pad()->Stick(x, y);
          }
        }
        return;
      }
      default:
        e.type = SDL_QUIT;
        quit_ = true;
        return Push(e);
    }
  }

  const std::uint8_t* data_;
  const std::uint8_t* end_;
  int passes_ = 0;
  int wait_ = 0;
  std::uint32_t step_ = 16;
  bool quit_ = false;
  bool away_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    krel::fuzz::RunDir();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_Init(SDL_INIT_EVENTS) == 0;
  }();
  static krel::Gamepads pads;
  if (!ready || size == 0) return 0;
  if (data[0] & 1)
    WriteLevelOne();
  else
    std::remove((krel::fuzz::RunDir() + "/1.lev").c_str());
  // Each input starts with no pad.
  Pad().reset();
  SDL_Event e;
  while (SDL_PollEvent(&e)) pads.Handle(e);

  Feeder feed(data + 1, size - 1);
  LateBoxes boxes;
  krel::GameEnvironment env;
  env.assetDir = KREL_ASSET_DIR;
  env.clock = [&feed] {
    feed.Pass();
    return feed.now;
  };
  env.keyboard = [&feed]() -> const std::uint8_t* {
    return feed.focused ? feed.keys.data() : nullptr;
  };
  env.pads = &pads;
  env.boxes = &boxes;
  env.makeDisplay = [&boxes, &feed] {
    auto display = std::make_unique<krel::HeadlessDisplay>();
    display->onShow = [&feed, d = display.get()](const SDL_Surface* shown) {
      if (shown != d->Surface()) feed.BoxShown();
    };
    boxes.drawn = std::make_unique<krel::DrawnDialogs>(*display, &pads);
    return display;
  };
  env.openSound = false;
  env.timeFormat = krel::TimeFormatFromLocaleData("%H:%M:%S", "", "", "");
  env.now = [] { return std::tm{}; };
  krel::RunProgram(std::move(env));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return 0;
}
