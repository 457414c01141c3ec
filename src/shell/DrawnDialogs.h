#pragma once

#include <string>
#include <vector>

#include "shell/Dialogs.h"
#include "shell/Display.h"

namespace krel {

class Gamepads;

// The boxes drawn by the game itself over its last frame, inside the 800 x 600
// frame, centred: a caption bar, the text, and the buttons. They need no window
// manager, no fonts of the X server and no helper program, and read the keyboard
// and mouse through the game's own window, and the pads on `pads` (opened and closed
// there as they are plugged while a box is open). The frame under a box stays as it
// was.
class DrawnDialogs final : public Dialogs {
 public:
  // Opens the box font; throws DisplayError.
  explicit DrawnDialogs(Display& display, Gamepads* pads = nullptr);

  Answer Confirm(const std::string& text) override;
  void ShowError(const std::string& text, const std::string& caption) override;
  bool QuitRequested() const override { return quit_; }

 private:
  struct Box {
    std::string caption;
    std::string text;
    bool errorMark = false;
    std::vector<std::string> buttons;  // left to right; the first is the default
  };
  // Runs the box until it is answered; the button's number, or -1 for "closed".
  int Run(const Box& box);
  void Draw(const Box& box, int focus, SDL_Surface* target, std::vector<SDL_Rect>& buttons);

  Display& display_;
  Gamepads* pads_;
  FontPtr font_;
  bool quit_ = false;
};

}  // namespace krel
