#pragma once

#include <memory>
#include <string>

namespace krel {

enum class Answer { Yes, No };

// The modal boxes of the game. The real ones are drawn by the game over its frame;
// tests answer them by script.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A question with the buttons "Yes" (the default) and "No"; any other way of
  // closing it answers No.
  virtual Answer Confirm(const std::string& text) = 0;
  // An error box with one OK button.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
  // The window system asked the program to end while a box was open.
  virtual bool QuitRequested() const { return false; }
};

// The game's boxes: before there is a display, SDL's own message box; once there
// is one, the boxes drawn over the frame. Every error is written to stderr with its
// caption as well, so no failure is lost where no box can be shown.
class GameBoxes final : public Dialogs {
 public:
  GameBoxes();
  ~GameBoxes() override;
  void UseDrawn(std::unique_ptr<Dialogs> drawn);

  Answer Confirm(const std::string& text) override;
  void ShowError(const std::string& text, const std::string& caption) override;
  bool QuitRequested() const override;

 private:
  std::unique_ptr<Dialogs> drawn_;
};

// The error box's text: a full stop is added unless the text is empty or already
// ends in a character that sorts at or below ".".
std::string WithFullStop(const std::string& text);

// The last-resort report of an error while the game loads: the module, then the
// error's text with a full stop unless it already ends in one.
std::string ApplicationErrorText(const std::string& text);

}  // namespace krel
