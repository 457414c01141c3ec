#pragma once

#include <SDL_mixer.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/AssetIds.h"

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

// The four sounds. Each keeps its own play copies (mixer channels): a sound played
// while it still sounds starts another copy beside it.
class Sounds {
 public:
  // Records where every sound lies in `dir`; the samples are loaded once the device
  // is open. Throws GameError when a file is missing.
  void LoadFrom(const std::string& dir);
  // Attaches the device and loads the samples when it is open, calling `afterEach` with
  // each file's name after it.
  void Attach(SoundDevice& device,
              const std::function<void(const std::string&)>& afterEach = nullptr);

  // Plays nothing without a device.
  void PlaySound(Sound id);

  // How many copies a sound has made so far (tests).
  std::size_t CopyCount(Sound id) const {
    return items_[static_cast<std::size_t>(id)].copies.size();
  }

  // Told of every sound played, device or not (tests listen here).
  std::function<void(Sound)> onPlay;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct Entry {
    std::string path;
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    std::vector<int> copies;
  };

  std::array<Entry, kSoundNames.size()> items_;
  SoundDevice* device_ = nullptr;
};

}  // namespace krel
