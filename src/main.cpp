#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Program.h"
#include "shell/DrawnDialogs.h"
#include "shell/System.h"
#include "shell/WindowDisplay.h"

namespace {

// The pictures and sounds live beside the executable, never in the working
// directory, which belongs to the level files.
std::string AssetDir() {
  char* base = SDL_GetBasePath();
  std::string dir = base ? std::string(base) + "assets" : "assets";
  SDL_free(base);
  return dir;
}

constexpr const char* kUsage = "usage: krel [--window] [--help] [--version]";

int Run(bool windowed) {
  krel::PrepareSystem();
  krel::GameBoxes boxes;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    boxes.ShowError(std::string("Cannot open the display: ") + SDL_GetError() + ".", "Krel");
    return 1;
  }
  // With no window system SDL falls back to drawing off screen, where nobody could
  // see or play the game; only take that when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !SDL_getenv("SDL_VIDEODRIVER") &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    boxes.ShowError("No window system to open the display on (is DISPLAY set?).", "Krel");
    return 1;
  }
  if (TTF_Init() != 0) {
    boxes.ShowError(krel::ApplicationErrorText(std::string("Cannot start the font renderer: ") +
                                               TTF_GetError()),
                    "Application Error");
    return 1;
  }

  krel::GameEnvironment env;
  env.assetDir = AssetDir();
  env.clock = [] { return static_cast<std::uint32_t>(SDL_GetTicks64()); };
  SDL_Window* window = nullptr;
  // Keys count only while our window has the keyboard.
  env.keyboard = [&window]() -> const std::uint8_t* {
    if (!window || SDL_GetKeyboardFocus() != window) return nullptr;
    return SDL_GetKeyboardState(nullptr);
  };
  env.boxes = &boxes;
  env.makeDisplay = [&boxes, &window, windowed] {
    auto display = std::make_unique<krel::WindowDisplay>(windowed);
    window = display->Window();
    boxes.UseDrawn(std::make_unique<krel::DrawnDialogs>(*display));
    return display;
  };
  env.timeFormat = krel::TimeFormatFromUserLocale();
  const int exitCode = krel::RunProgram(std::move(env));
  // The drawn boxes lived on the game's display, which is gone now.
  boxes.UseDrawn(nullptr);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--window") {
      windowed = true;
    } else if (option == "--help") {
      krel::ShowCommandLineText(
          std::string(kUsage) +
              "\n\n"
              "A snake game. Eat the ten food cells of each level, then leave through the exit.\n\n"
              "  --window    start in a window instead of full screen\n"
              "  --help      show this text and exit\n"
              "  --version   show the version and exit\n\n"
              "Keys: W A S D, the arrow keys or the numeric pad steer; Enter or Space choose in\n"
              "the menu; Esc asks to leave a game; F11 switches between full screen and a window.\n"
              "The levels 1.lev to 10.lev are read from the working directory.\n",
          false);
      return 0;
    } else if (option == "--version") {
      krel::ShowCommandLineText(std::string("krel ") + KREL_VERSION + "\n", false);
      return 0;
    } else {
      krel::ShowCommandLineText("krel: unknown option " + option + "\n" + kUsage + "\n", true);
      return 2;
    }
  }
  const int exitCode = Run(windowed);
  TTF_Quit();
  SDL_Quit();
  return exitCode;
}
