#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/NameIndex.h"

namespace krel {

// The sound device. A device that cannot be opened leaves the game silent.
class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the device; reports nothing when it cannot.
  void Open();
  bool IsOpen() const { return open_; }
  // Holds every sound where it stands, or lets them go on.
  void Pause(bool paused);
  // A fresh mixer channel for one more play copy.
  int NewChannel();

 private:
  bool open_ = false;
  bool audioSubsystem_ = false;
  int channels_ = 0;
};

// The four sounds, played by name. Each entry keeps its own play copies (mixer
// channels): a sound played while it still sounds starts another copy beside it.
class Sounds {
 public:
  static const std::vector<std::string>& Names();

  // Records "<name>.wav" in `dir` for every name; the samples are loaded once the
  // device is open. Throws GameError when a file is missing.
  void LoadFrom(const std::string& dir);
  // Attaches the device and loads the samples when it is open.
  void Attach(SoundDevice& device);

  // Throws GameError "Wave '<name>' not found"; plays nothing without a device.
  void PlaySound(std::string_view name);

  // How many copies an entry has made so far (tests).
  std::size_t CopyCount(std::string_view name) const;

  // Told of every sound played, device or not (tests listen here).
  std::function<void(const std::string& name)> onPlay;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct Entry {
    std::string name;
    std::string path;
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    std::vector<int> copies;
  };
  std::size_t Lookup(std::string_view name) const;

  std::vector<Entry> items_;
  NameIndex index_;
  SoundDevice* device_ = nullptr;
};

}  // namespace krel
