#include "Game.h"

#include <exception>

#include "game/Play.h"
#include "game/Session.h"
#include "shell/Controls.h"
#include "shell/Events.h"

namespace krel {

namespace {
const char* const kTitle = "Krel";
}  // namespace

Game::Game(GameEnvironment env)
    : env_(std::move(env)), timer_(env_.clock), controls_(env_.keyboard, env_.pads) {
  pictures_.LoadFrom(env_.assetDir);
  sounds_.LoadFrom(env_.assetDir);
  panel_ = std::make_unique<StatusPanel>(env_.timeFormat, env_.now);
  state_.firstLevel = env_.firstLevel;
  timer_.onTick = [this] { Tick(); };
  // Loading has finished: the timer starts and the sound device opens.
  timer_.Start();
  if (env_.openSound) soundDevice_.Open();
  sounds_.Attach(soundDevice_);
}

void Game::Show() {
  display_ = env_.makeDisplay();
  screen_ = std::make_unique<Screen>(*display_, pictures_, *panel_,
                                     [this] { return timer_.FrameRate(); });
  OnDisplayReady();
}

void Game::Tick() {
  // The branch is chosen once, from the state at the start of the tick.
  if (state_.mode == Mode::Menu) {
    // The highlight drawn is the one from before this tick's keys.
    DrawMenu(*screen_, state_);
    MenuUpdate(state_, *this);
    if (!ended_) display_->Flip();
  } else if (state_.InPause()) {
    PauseTick(state_, *this);
  } else {
    DrawPlayScreen(*screen_, state_);
    PlayUpdate(state_, *this);
  }
}

void Game::OnDisplayReady() {
  // The game's own pictures are all there is to point at; the boxes show the cursor
  // while they are open.
  display_->ShowCursor(false);
  ShowMenu(state_);
}

void Game::KeyDown(KeyPress key) {
  if (key.place != kLeaveKey || state_.mode == Mode::Menu) return;
  // No tick runs while the box is open.
  timer_.SetEnabled(false);
  const Answer answer = env_.boxes->Confirm("Хотите выйти?");
  AfterBox();
  if (answer == Answer::Yes) ShowMenu(state_);
  timer_.SetEnabled(true);
}

bool Game::IdlePass() {
  if (!timer_.Hooked()) return false;
  const std::uint64_t flips = display_ ? display_->Flips() : 0;
  try {
    timer_.IdleStep();
  } catch (const std::exception& e) {
    // An error ends its tick where it was raised; the game goes on afterwards.
    env_.boxes->ShowError(WithFullStop(e.what()), kTitle);
    AfterBox();
    return true;
  }
  return display_ && display_->Flips() != flips;
}

void Game::AfterBox() {
  controls_.IgnoreHeld();
}

void Game::SetApplicationActive(bool active) {
  timer_.SetApplicationActive(active);
  // Sounds hold while the player is elsewhere, and go on where they stood.
  soundDevice_.Pause(!active);
}

void Game::Repaint() {
  if (display_) display_->Repaint();
}

void Game::SwitchFullScreen() {
  if (display_) display_->SwitchFullScreen();
}

void Game::DrawPauseScreen() {
  krel::DrawPauseScreen(*screen_, state_);
}

}  // namespace krel
