#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/GameState.h"
#include "game/Host.h"
#include "presentation/Pictures.h"
#include "presentation/Screens.h"
#include "presentation/Sounds.h"
#include "presentation/StatusPanel.h"
#include "shell/Controls.h"
#include "shell/Dialogs.h"
#include "shell/Display.h"
#include "shell/Events.h"
#include "shell/Fingers.h"
#include "shell/FrameTimer.h"
#include "shell/Gamepads.h"
#include "shell/MessageLoop.h"

namespace krel {

// What differs between the real program and a headless test of it.
struct GameEnvironment {
  std::string assetDir;
  FrameTimer::Clock clock;
  Controls::Snapshot keyboard;
  // The pads read beside the keys; none in tests that use keys alone.
  Gamepads* pads = nullptr;
  Dialogs* boxes = nullptr;
  // Makes the display when the game is shown; throws when it cannot.
  std::function<std::unique_ptr<Display>()> makeDisplay;
  bool openSound = true;
  // Whether the sound device may open yet: asked at the start, then at each tick until
  // it may (a browser's page waits for the player's first key or tap).
  std::function<bool()> soundMayOpen = [] { return true; };
  std::int32_t firstLevel = 1;
  bool singleLevel = false;
  TimeFormat timeFormat;
  StatusPanel::LocalTime now = &StatusPanel::SystemLocalTime;
};

// The game: its parts, its key and window handlers, and the frame tick's dispatch.
class Game final : public Host, public LoopClient {
 public:
  // Loads the pictures and sounds; the frame timer starts and the sound device
  // opens once loading has finished, or at the first tick it may.
  explicit Game(GameEnvironment env);

  // Shows the game: the display initialises and the game enters its menu.
  void Show();

  // The frame tick: the menu, a pause tick, or a play frame and the snake's update.
  void Tick();
  void OnDisplayReady();

  GameState& State() { return state_; }
  const Pictures& PictureList() const { return pictures_; }
  Sounds& SoundList() { return sounds_; }

  // LoopClient
  bool TimerHooked() const override { return timer_.Hooked(); }
  bool IdlePass() override;
  void KeyDown(KeyPress key) override;
  void Finger(const SDL_TouchFingerEvent& f) override;
  void SetApplicationActive(bool active) override;
  void Repaint() override;
  void SwitchFullScreen() override;
  bool Ended() const override { return ended_ || env_.boxes->QuitRequested(); }

  // Host
  void PollInputStates() override { controls_.Poll(); }
  std::uint8_t InputStates() const override { return controls_.States(); }
  void PlaySound(Sound sound) override { sounds_.PlaySound(sound); }
  std::int32_t FrameRate() const override { return timer_.FrameRate(); }
  void DrawPauseScreen() override;
  void EndProgram() override { ended_ = true; }

 private:
  // After a box: keys pressed for it, and fingers on the screen, do nothing in the game.
  void AfterBox();
  // Opens the sound device and loads the sounds into it once it may, the one time;
  // `step`, if given, ends a step of the start after the device and after each sound.
  void OpenSoundWhenAllowed(const std::function<void(const std::string&)>& step);

  GameEnvironment env_;
  std::unique_ptr<Display> display_;
  Pictures pictures_;
  FrameTimer timer_;
  Controls controls_;
  Fingers fingers_;
  Sounds sounds_;
  SoundDevice soundDevice_;
  bool soundPending_ = false;
  std::unique_ptr<StatusPanel> panel_;
  std::unique_ptr<Screen> screen_;
  GameState state_;
  bool ended_ = false;
};

}  // namespace krel
