#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "game/GameState.h"
#include "game/Platform.h"

namespace krel::test {

// A machine for the game logic alone: keys and frame rate set by the test, sounds
// and the other calls recorded.
class FakePlatform final : public Platform {
 public:
  void PollInputStates() override {
    ++polls;
    polled_ = held;
  }
  std::uint8_t InputStates() const override { return polled_; }
  void PlaySound(Sound sound) override { sounds.emplace_back(NameOf(sound)); }
  std::int32_t FrameRate() const override { return rate; }
  void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
  void HideCursor() override { ++cursorHides; }
  void DrawPauseScreen() override { ++pauseScreens; }
  void EndProgram() override { ended = true; }

  std::uint8_t held = 0;
  std::int32_t rate = 60;
  std::vector<std::string> sounds;
  int polls = 0;
  bool timerEnabled = false;
  int cursorHides = 0;
  int pauseScreens = 0;
  bool ended = false;

 private:
  std::uint8_t polled_ = 0;
};

// A UTF-8 path as the file system takes it on every system.
std::filesystem::path FsPath(const std::string& utf8);

// A working directory of the test's own, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes the directory the process's working directory for the test's lifetime.
class InDir {
 public:
  explicit InDir(const std::string& dir);
  ~InDir();
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  std::filesystem::path old_;
};

// A level path the reader must refuse, with the error's text and code.
struct RefusedLevel {
  std::string path;
  const char* text;
  int code;
};
// Reads `level.path` into a fresh field and checks the error, and that the field
// kept its food.
void ExpectRefused(const RefusedLevel& level);

// Writes raw bytes to a file.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Levels are the level compiler's grids, written as the game reads them.
using levelc::LevelGrid;
LevelGrid FilledGrid(std::int32_t kind);
void WriteLevel(const std::string& path, const LevelGrid& grid);

// A field where level N's snake can live: earth everywhere, water around the edge.
LevelGrid EarthLevel();

}  // namespace krel::test
