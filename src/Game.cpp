#include "Game.h"

#include <exception>

#include "common/Input.h"
#include "game/Play.h"
#include "game/Session.h"
#include "os/Sleep.h"
#include "presentation/Layout.h"
#include "shell/Controls.h"
#include "shell/Events.h"

namespace krel {

namespace {
const char* const kTitle = "Krel";
}  // namespace

Game::Game(GameEnvironment env)
    : env_(std::move(env)), timer_(env_.clock), controls_(env_.keyboard, env_.pads) {
  // Each picture and sound a step of its own: their conversions are the start's
  // largest costs in the browser.
  const auto stepDone = [](const std::string& file) { StartStepDone(file.c_str()); };
  pictures_.LoadFrom(env_.assetDir, stepDone);
  sounds_.LoadFrom(env_.assetDir);
  panel_ = std::make_unique<StatusPanel>(env_.timeFormat, env_.now);
  StartStepDone("face");
  state_.firstLevel = env_.firstLevel;
  state_.singleLevel = env_.singleLevel;
  timer_.onTick = [this] { Tick(); };
  // Loading has finished: the timer starts and the sound device opens.
  timer_.Start();
  soundPending_ = env_.openSound;
  OpenSoundWhenAllowed(stepDone);
}

void Game::OpenSoundWhenAllowed(const std::function<void(const std::string&)>& step) {
  if (!soundPending_ || !env_.soundMayOpen()) return;
  soundPending_ = false;
  soundDevice_.Open();
  if (step) step("audio");
  sounds_.Attach(soundDevice_, step);
}

void Game::Show() {
  // No step ends between the window and its first frame: SDL must not see the page
  // between them (on a phone it took the page's size for its window).
  display_ = env_.makeDisplay();
  screen_ = std::make_unique<Screen>(*display_, pictures_, *panel_,
                                     [this] { return timer_.FrameRate(); });
  OnDisplayReady();
}

void Game::Tick() {
  // Before this tick's keys: the key that let sound start may be the one that plays
  // the first sound.
  OpenSoundWhenAllowed({});
  // The branch is chosen once, from the state at the start of the tick.
  if (state_.mode == Mode::Menu && state_.singleLevel) {
    // A single level has no menu. It starts in a tick, not with the window, so that a
    // broken level file is reported in a box like any other.
    NewGame(state_);
  } else if (state_.mode == Mode::Menu) {
    // The highlight drawn is the one from before this tick's keys.
    DrawMenu(*screen_, state_);
    MenuUpdate(state_, *this);
    controls_.TakeTouch();
    if (!ended_) display_->Flip();
  } else if (state_.InPause()) {
    // Swipes meant for the level that ended do not steer the next one.
    controls_.DropTouches();
    PauseTick(state_, *this);
  } else {
    // A swipe is taken at the poll of a tick that may turn, whether it turns the
    // snake or not (the way back never does); until then it waits, held.
    const bool mayTurn = state_.canTurn;
    DrawPlayScreen(*screen_, state_);
    PlayUpdate(state_, *this);
    if (mayTurn) controls_.TakeTouch();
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
  if (answer == Answer::Yes && state_.singleLevel) {
    EndProgram();
    return;
  }
  if (answer == Answer::Yes) ShowMenu(state_);
  timer_.SetEnabled(true);
}

void Game::Finger(const SDL_TouchFingerEvent& f) {
  if (!display_) return;
  const Fingers::Gesture g = fingers_.Read(f, display_->TouchSpan());
  if (g.kind == Fingers::Gesture::Kind::Swipe) {
    controls_.QueueTouch(g.direction);
  } else if (g.kind == Fingers::Gesture::Kind::Tap && state_.mode == Mode::Menu) {
    // A tap on an entry chooses it: as the arrow to it and Enter held together. A tap
    // on the field means nothing.
    const SDL_Point at = display_->FingerToFrame(g.at);
    const auto on = [&](layout::Point cut) {
      const SDL_Rect entry{cut.x, cut.y, layout::kMenuCutWidth, layout::kMenuCutHeight};
      return SDL_PointInRect(&at, &entry);
    };
    if (on(layout::kMenuStart.cut)) controls_.QueueTouch(input::kUp | input::kConfirm);
    if (on(layout::kMenuExit.cut)) controls_.QueueTouch(input::kDown | input::kConfirm);
  }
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
  fingers_.Reset();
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
