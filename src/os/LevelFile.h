#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace krel {

// A level file opened for reading: the one part of level reading that speaks to the
// operating system. Each system has its own implementation in the shell
// (LevelFilePosix.cpp, LevelFileWindows.cpp); both refuse anything but a regular
// file and report failures as FileError with the run-time's texts.
class LevelFile {
 public:
  // `path` is UTF-8. Throws FileError.
  explicit LevelFile(const std::string& path);
  ~LevelFile();
  LevelFile(const LevelFile&) = delete;
  LevelFile& operator=(const LevelFile&) = delete;

  // Reads up to `count` bytes as they are on disk; fewer only at the end of the
  // file. Throws FileError.
  std::size_t Read(unsigned char* bytes, std::size_t count);

  // Closes now so that a failing close is reported like any other step. Throws
  // FileError.
  void Close();

 private:
  std::string path_;
  std::intptr_t handle_;  // a descriptor or a HANDLE; kClosed once closed
  static constexpr std::intptr_t kClosed = -1;
};

}  // namespace krel
