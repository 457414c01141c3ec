/*
 * Draws modal boxes over a copy of the current frame and runs them to an answer. Run copies the
 * frame into its own picture, lets Draw lay out the caption, text, optional error mark and buttons
 * there, and shows it as the display's overlay. It then waits on SDL events, which HandleEvent
 * passes to an OpenBox that turns keys, clicks and taps into a button number and redraws through
 * the same show step when the focus moves. The overlay is cleared and the cursor restored before
 * Run returns.
 */
#include "shell/DrawnDialogs.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "os/Announce.h"
#include "shell/Events.h"
#include "shell/Fingers.h"
#include "shell/Font.h"

namespace krel {

namespace {

constexpr int kCaptionHeight = 24;
constexpr int kPadding = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMarkSize = 32;
constexpr int kMinWidth = 260;

constexpr SDL_Color kInk{0, 0, 0, 255};
constexpr SDL_Color kCaptionInk{255, 255, 255, 255};

std::uint32_t Rgb(const SDL_Surface* s, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return SDL_MapRGB(s->format, r, g, b);
}

void Fill(SDL_Surface* s, SDL_Rect r, std::uint32_t colour) {
  SDL_FillRect(s, &r, colour);
}

void Frame(SDL_Surface* s, SDL_Rect r, int thickness, std::uint32_t colour) {
  Fill(s, {r.x, r.y, r.w, thickness}, colour);
  Fill(s, {r.x, r.y + r.h - thickness, r.w, thickness}, colour);
  Fill(s, {r.x, r.y, thickness, r.h}, colour);
  Fill(s, {r.x + r.w - thickness, r.y, thickness, r.h}, colour);
}

// Splits on newlines with getline, so a trailing newline adds no empty line; empty text still
// gives one empty line, which keeps the body one line high.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// A red disc with a white cross, the usual mark of an error.
void DrawErrorMark(SDL_Surface* s, int left, int top) {
  const int r = kMarkSize / 2;
  const std::uint32_t red = Rgb(s, 0xD8, 0x3B, 0x3B), white = Rgb(s, 255, 255, 255);
  // Fills the disc one pixel row at a time: half ends as the largest k with k*k + (dy + 0.5)*(dy +
  // 0.5) <= r*r, measured from the row's centre. With r = 16, the top row dy = -16 gives half = 3,
  // six pixels wide; the middle row dy = 0 gives half = 15, thirty pixels.
  for (int dy = -r; dy < r; ++dy) {
    int half = 0;
    while ((half + 1) * (half + 1) + (dy + 0.5) * (dy + 0.5) <= r * r) ++half;
    Fill(s, {left + r - half, top + r + dy, 2 * half, 1}, red);
  }
  // Two diagonals of overlapping 3 by 3 squares for i from 9 to 22, leaving red at each end of the
  // cross.
  for (int i = 9; i < kMarkSize - 9; ++i) {
    Fill(s, {left + i - 1, top + i - 1, 3, 3}, white);
    Fill(s, {left + kMarkSize - i - 2, top + i - 1, 3, 3}, white);
  }
}

int ButtonAt(const std::vector<SDL_Rect>& buttons, SDL_Point p) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (SDL_PointInRect(&p, &buttons[i])) return static_cast<int>(i);
  return -1;
}

}  // namespace

DrawnDialogs::DrawnDialogs(Display& display, Gamepads* pads)
    : display_(display), pads_(pads), font_(OpenSansFont(9)) {}

Answer DrawnDialogs::Confirm(const std::string& text) {
  // Button 0 is Yes; the No button and a closed box (-1) both answer No.
  return Run({"Krel", text, false, {"Yes", "No"}}) == 0 ? Answer::Yes : Answer::No;
}

void DrawnDialogs::ShowError(const std::string& text, const std::string& caption) {
  Run({caption, text, true, {"OK"}});
}

void DrawnDialogs::Draw(const Box& box, int focus, SDL_Surface* s, std::vector<SDL_Rect>& buttons) {
  TTF_Font* font = font_.get();
  const std::vector<std::string> lines = Lines(box.text);
  const int lineHeight = TTF_FontLineSkip(font);
  int textWidth = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, line.c_str(), &w, &h);
    textWidth = std::max(textWidth, w);
  }
  const int markWidth = box.errorMark ? kMarkSize + kPadding : 0;
  // Buttons sit in a row with gaps only between them: two buttons span 2 * 94 - 10 = 178 pixels.
  const int buttonsWidth =
      static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  // At least kMinWidth and at most 40 pixels less than the target, 760 on the 800-wide frame; a
  // short question with two buttons gets the 260 minimum.
  const int width = std::clamp(std::max(markWidth + textWidth, buttonsWidth) + 2 * kPadding,
                               kMinWidth, s->w - 40);
  const int bodyHeight =
      std::max(box.errorMark ? kMarkSize : 0, static_cast<int>(lines.size()) * lineHeight);
  // Caption bar, padding, body, padding, button row, padding: an error box whose lines are shorter
  // than the 32-pixel mark is 24 + 16 + 32 + 16 + 26 + 16 = 130 pixels high.
  const int height = kCaptionHeight + kPadding + bodyHeight + kPadding + kButtonHeight + kPadding;
  const SDL_Rect outer{(s->w - width) / 2, (s->h - height) / 2, width, height};

  Fill(s, outer, Rgb(s, 0xF0, 0xF0, 0xF0));
  Fill(s, {outer.x, outer.y, outer.w, kCaptionHeight}, Rgb(s, 0x2B, 0x4F, 0x81));
  Frame(s, outer, 1, Rgb(s, 0x20, 0x20, 0x20));
  auto text = [&](const std::string& t, SDL_Color colour, int x, int y) {
    if (t.empty()) return;
    SurfacePtr ink(TTF_RenderUTF8_Blended(font, t.c_str(), colour));
    if (!ink) return;
    SDL_Rect to{x, y, 0, 0};
    SDL_BlitSurface(ink.get(), nullptr, s, &to);
  };
  text(box.caption, kCaptionInk, outer.x + 8, outer.y + (kCaptionHeight - lineHeight) / 2);

  const int bodyTop = outer.y + kCaptionHeight + kPadding;
  if (box.errorMark) DrawErrorMark(s, outer.x + kPadding, bodyTop);
  // Centres the lines in the body when the mark is taller than they are; otherwise the offset is
  // zero.
  const int textTop = bodyTop + (bodyHeight - static_cast<int>(lines.size()) * lineHeight) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text(lines[i], kInk, outer.x + kPadding + markWidth,
         textTop + static_cast<int>(i) * lineHeight);

  // Cleared and refilled on every draw, so OpenBox's reference sees the rectangles of the last
  // drawing.
  buttons.clear();
  // Centres the row in the box: a 260-wide box with two buttons starts them (260 - 178) / 2 = 41
  // pixels in.
  int x = outer.x + (outer.w - buttonsWidth) / 2;
  const int y = outer.y + outer.h - kPadding - kButtonHeight;
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    const SDL_Rect b{x, y, kButtonWidth, kButtonHeight};
    buttons.push_back(b);
    Fill(s, b, Rgb(s, 0xE1, 0xE1, 0xE1));
    const bool focused = static_cast<int>(i) == focus;
    Frame(s, b, focused ? 2 : 1, focused ? Rgb(s, 0x00, 0x78, 0xD7) : Rgb(s, 0xAD, 0xAD, 0xAD));
    int w = 0, h = 0;
    TTF_SizeUTF8(font, box.buttons[i].c_str(), &w, &h);
    text(box.buttons[i], kInk, b.x + (b.w - w) / 2, b.y + (b.h - h) / 2);
    x += kButtonWidth + kButtonGap;
  }
}

namespace {

// An open box, as the one event handler sees it: the keys every box knows, whether
// from the keyboard or a pad, and a click or a tap on a button.
class OpenBox final : public EventTarget {
 public:
  // `buttons` are where the box's buttons are drawn; `show` draws the box again with
  // the focus on a button.
  OpenBox(const std::vector<SDL_Rect>& buttons, Display& display, std::function<void(int)> show)
      : buttons_(buttons),
        count_(static_cast<int>(buttons.size())),
        display_(display),
        show_(std::move(show)) {}

  // The button pressed, -1 for "closed", or kOpen while the box waits.
  static constexpr int kOpen = -2;
  int answer = kOpen;
  int focus = 0;

  void KeyDown(KeyPress key) override {
    // A box with two buttons is a question; Y and N answer only there.
    const bool question = count_ == 2;
    // Y and N by their letter; on a layout without Latin letters, by their place.
    const bool latin = key.letter >= SDLK_a && key.letter <= SDLK_z;
    if (question && (latin ? key.letter == SDLK_y : key.place == SDL_SCANCODE_Y)) {
      answer = 0;
    } else if (question && (latin ? key.letter == SDLK_n : key.place == SDL_SCANCODE_N)) {
      answer = 1;
    } else if (key.place == SDL_SCANCODE_RETURN || key.place == SDL_SCANCODE_KP_ENTER ||
               key.place == SDL_SCANCODE_SPACE) {
      answer = focus;
    } else if (key.place == SDL_SCANCODE_ESCAPE) {
      // Escape means No on a question and OK on a one-button box.
      answer = question ? 1 : 0;
    } else if (key.place == SDL_SCANCODE_TAB || key.place == SDL_SCANCODE_RIGHT ||
               key.place == SDL_SCANCODE_DOWN) {
      MoveFocus(1);
    } else if (key.place == SDL_SCANCODE_LEFT || key.place == SDL_SCANCODE_UP) {
      // Stepping by count_ - 1 is a step back modulo count_, so the focus wraps from the first
      // button to the last.
      MoveFocus(count_ - 1);
    }
  }
  void MouseButton(std::uint8_t button, bool down, SDL_Point window) override {
    const bool left = button == SDL_BUTTON_LEFT;
    const int at = ButtonAt(buttons_, display_.ToFrame(window));
    if (down) {
      if (left) pressed_ = at;
      return;
    }
    // A click needs the left button pressed and released over the same button; any release clears
    // the press.
    if (left && pressed_ >= 0 && at == pressed_) answer = pressed_;
    pressed_ = -1;
  }
  // A tap on a button presses it; a tap elsewhere and a swipe do nothing.
  void Finger(const SDL_TouchFingerEvent& f) override {
    const Fingers::Gesture g = fingers_.Read(f, display_.TouchSpan());
    if (g.kind != Fingers::Gesture::Kind::Tap) return;
    if (const int at = ButtonAt(buttons_, display_.FingerToFrame(g.at)); at >= 0) answer = at;
  }
  void Repaint() override { display_.Repaint(); }

 private:
  void MoveFocus(int by) {
    focus = (focus + by) % count_;
    show_(focus);
  }

  const std::vector<SDL_Rect>& buttons_;
  int count_;
  Display& display_;
  std::function<void(int)> show_;
  int pressed_ = -1;
  // Its own: a finger already down when the box opened presses nothing here.
  Fingers fingers_;
};

}  // namespace

int DrawnDialogs::Run(const Box& box) {
  // The box is drawn on its own picture, so Run never draws on the display's frame; each show
  // copies the frame afresh, so a focus move redraws on clean pixels.
  SurfacePtr picture = MakeArgbSurface(Display::kWidth, Display::kHeight);
  std::vector<SDL_Rect> buttons;
  auto show = [&](int focus) {
    CopyPixels(display_.Surface(), picture.get());
    Draw(box, focus, picture.get(), buttons);
    display_.ShowOverlay(picture.get());
  };
  const bool cursorWas = display_.CursorShown();
  display_.ShowCursor(true);
  show(0);
  AnnounceBox(box.caption, box.text);
  OpenBox open(buttons, display_, show);

  SDL_Event e;
  // If SDL_WaitEvent fails, the loop ends with answer still kOpen, which the return turns into -1.
  while (open.answer == OpenBox::kOpen && SDL_WaitEvent(&e)) {
    // HandleEvent returning false is taken as a request to end the program: QuitRequested reports
    // it from then on, and the box counts as closed.
    if (!HandleEvent(e, open, pads_)) {
      quit_ = true;
      open.answer = -1;
    }
  }
  AnnounceBox("", "");
  display_.ClearOverlay();
  display_.ShowCursor(cursorWas);
  return open.answer < 0 ? -1 : open.answer;
}

}  // namespace krel
