#include "Program.h"

#include <exception>

namespace krel {

int RunProgram(GameEnvironment env) {
  Dialogs& boxes = *env.boxes;
  Gamepads* pads = env.pads;
  std::unique_ptr<Game> game;
  try {
    game = std::make_unique<Game>(std::move(env));
  } catch (const std::exception& e) {
    // Nothing can run without the pictures, sounds and font: the run-time's last
    // resort report.
    boxes.ShowError(ApplicationErrorText(e.what()), "Application Error");
    return 1;
  }
  try {
    game->Show();
    RunMessageLoop(*game, pads);
  } catch (const std::exception& e) {
    // The display failed, or a box could not be made: reported like a tick's error,
    // but there is nothing to go on with.
    boxes.ShowError(WithFullStop(e.what()), "Krel");
    return 1;
  }
  return 0;
}

}  // namespace krel
