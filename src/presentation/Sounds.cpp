#include "presentation/Sounds.h"

#include <SDL.h>

#include <filesystem>

#include "common/Errors.h"

namespace krel {

SoundDevice::~SoundDevice() {
  if (open_) Mix_CloseAudio();
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::Open() {
  if (open_) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audioSubsystem_ = true;
  // 1024 frames at 44.1 kHz: a sound starts within about 23 ms of being played, and
  // the mixer wakes 43 times a second, not 86, while the game waits for the screen.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return;
  open_ = true;
  // Every channel belongs to one play copy; copies are made as they are needed.
  Mix_AllocateChannels(0);
  channels_ = 0;
}

void SoundDevice::Pause(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int SoundDevice::NewChannel() {
  Mix_AllocateChannels(channels_ + 1);
  return channels_++;
}

void Sounds::LoadFrom(const std::string& dir) {
  for (const Sound id : kAllSounds) {
    std::string path = dir + "/" + FileOf(id);
    // Read as UTF-8 on every system: a plain string is the ANSI code page on Windows.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    if (!std::filesystem::is_regular_file(file)) throw GameError("Cannot find sound " + path);
    items_[static_cast<std::size_t>(id)].path = std::move(path);
  }
}

void Sounds::Attach(SoundDevice& device, const std::function<void(const std::string&)>& afterEach) {
  device_ = &device;
  if (!device.IsOpen()) return;
  for (const Sound id : kAllSounds) {
    Entry& e = items_[static_cast<std::size_t>(id)];
    e.chunk.reset(Mix_LoadWAV(e.path.c_str()));
    if (!e.chunk) throw GameError("Cannot load sound " + e.path + ": " + Mix_GetError());
    if (afterEach) afterEach(FileOf(id));
  }
}

void Sounds::PlaySound(Sound id) {
  Entry& e = items_[static_cast<std::size_t>(id)];
  if (onPlay) onPlay(id);
  if (!device_ || !device_->IsOpen() || !e.chunk) return;
  int channel = -1;
  for (int c : e.copies) {
    if (!Mix_Playing(c)) {
      channel = c;
      break;
    }
  }
  if (channel < 0) {
    channel = device_->NewChannel();
    e.copies.push_back(channel);
  }
  Mix_HaltChannel(channel);
  Mix_PlayChannel(channel, e.chunk.get(), 0);
}

}  // namespace krel
