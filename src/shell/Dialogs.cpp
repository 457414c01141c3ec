#include "shell/Dialogs.h"

#include <SDL.h>

#include <cstdio>

namespace krel {

std::string WithFullStop(const std::string& text) {
  // Kept oddity "No full stop after a closing bracket in an error box": only a
  // character that sorts above "." gets one.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return text + ".";
  return text;
}

std::string ApplicationErrorText(const std::string& text) {
  const bool ended = !text.empty() && text.back() == '.';
  return "Exception in module krel.\n" + text + (ended ? "" : ".");
}

GameBoxes::GameBoxes() = default;
GameBoxes::~GameBoxes() = default;

void GameBoxes::UseDrawn(std::unique_ptr<Dialogs> drawn) {
  drawn_ = std::move(drawn);
}

Answer GameBoxes::Confirm(const std::string& text) {
  // Only a game on the screen asks anything.
  return drawn_ ? drawn_->Confirm(text) : Answer::No;
}

void GameBoxes::ShowError(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  if (drawn_)
    drawn_->ShowError(text, caption);
  else
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

bool GameBoxes::QuitRequested() const {
  return drawn_ && drawn_->QuitRequested();
}

}  // namespace krel
