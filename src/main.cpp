#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "Program.h"
#include "os/Sleep.h"
#include "os/SoundPermit.h"
#include "os/System.h"
#include "shell/DrawnDialogs.h"
#include "shell/Gamepads.h"
#include "shell/WindowDisplay.h"

namespace {

// The pictures and sounds live beside the executable, never in the working
// directory, which belongs to the level files.
std::string AssetDir() {
  const krel::SdlString base(SDL_GetBasePath());
  return base ? std::string(base.get()) + "assets" : "assets";
}

// SDL_VIDEODRIVER may name several drivers, commas between, in any case; set but
// empty, it names none and SDL tries them all.
bool AskedFor(const char* driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string asked = std::string(",") + (hint ? hint : "") + ",";
  for (char& c : asked) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
  return asked.find(std::string(",") + driver + ",") != std::string::npos;
}

// A driver that shows nothing, taken without being asked for.
bool ShowsNothing(const char* driver) {
  return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
         !AskedFor(driver);
}

int Run(const krel::Options& options) {
  krel::PrepareSystem();
  krel::GameBoxes boxes;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    boxes.ShowError(std::string("Cannot open the display: ") + SDL_GetError() + ".", "Krel");
    return 1;
  }
  // With no window system SDL falls back to drawing off screen, where nobody could
  // see or play the game; only take that when asked for by name.
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // Said on stderr only: with no display there is nowhere to show a box.
    std::fputs(
        "Krel: Found no display: set DISPLAY to an X server or WAYLAND_DISPLAY to a Wayland "
        "compositor.\n",
        stderr);
    return 1;
  }
  if (TTF_Init() != 0) {
    boxes.ShowError(krel::ApplicationErrorText(std::string("Cannot start the font renderer: ") +
                                               TTF_GetError()),
                    "Application Error");
    return 1;
  }
  krel::StartStepDone("SDL");

  krel::Gamepads pads;
  krel::GameEnvironment env;
  env.assetDir = AssetDir();
  env.clock = [] { return static_cast<std::uint32_t>(SDL_GetTicks64()); };
  SDL_Window* window = nullptr;
  // Keys count only while our window has the keyboard.
  env.keyboard = [&window]() -> const std::uint8_t* {
    if (!window || SDL_GetKeyboardFocus() != window) return nullptr;
    return SDL_GetKeyboardState(nullptr);
  };
  env.pads = &pads;
  env.boxes = &boxes;
  env.firstLevel = options.firstLevel;
  env.singleLevel = options.singleLevel;
  env.makeDisplay = [&boxes, &window, &pads, windowed = options.windowed] {
    auto display = std::make_unique<krel::WindowDisplay>(windowed);
    window = display->Window();
    boxes.UseDrawn(std::make_unique<krel::DrawnDialogs>(*display, &pads));
    return display;
  };
  env.timeFormat = krel::TimeFormatFromUserLocale();
  env.soundMayOpen = krel::SoundMayOpen;
  const int exitCode = krel::RunProgram(std::move(env));
  // The drawn boxes lived on the game's display, which is gone now.
  boxes.UseDrawn(nullptr);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  krel::Options options;
  if (const auto reply = krel::ParseCommandLine(argc, argv, options)) {
    const bool delivered = krel::ShowCommandLineText(reply->text, reply->isError);
    // Help or a version that never arrived is a failure; a mistake keeps its code.
    return delivered || reply->isError ? reply->exitCode : 1;
  }
  const int exitCode = Run(options);
  TTF_Quit();
  SDL_Quit();
  return exitCode;
}
