#include <windows.h>

#include "common/Errors.h"
#include "os/LevelFile.h"
#include "os/Utf8Windows.h"

namespace krel {

namespace {

// The run-time's texts for the system's error codes, which are its I/O error numbers.
FileError ErrorFromCode(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return FileError("File not found");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return FileError("Invalid filename");
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileError("Too many open files");
    case ERROR_ACCESS_DENIED:
      return FileError("File access denied");
    default:
      return FileError("I/O error " + std::to_string(code));
  }
}

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

LevelFile::LevelFile(const std::string& path) : path_(path), handle_(kClosed) {
  // Read-only, as on Linux: levels installed where the player may not write still
  // load. Shared both ways, as the run-time opens files. The wide call takes any
  // folder name, whatever the system's code page; the handle reads bytes as they
  // are on disk, with no text-mode translation of CR, LF or 0x1A.
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw ErrorFromCode(GetLastError());
  // Only a file on disk: a device (NUL, CON, a serial port) or a pipe never ends,
  // ends at once or could hold the game for good. A refused file is closed here: no
  // destructor runs for a constructor that throws.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    throw FileError("File access denied");
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

LevelFile::~LevelFile() {
  if (handle_ != kClosed) CloseHandle(AsHandle(handle_));
}

std::size_t LevelFile::Read(unsigned char* bytes, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    DWORD n = 0;
    if (!ReadFile(AsHandle(handle_), bytes + got, static_cast<DWORD>(count - got), &n, nullptr))
      throw ErrorFromCode(GetLastError());
    if (n == 0) break;
    got += n;
  }
  return got;
}

void LevelFile::Close() {
  const BOOL closed = CloseHandle(AsHandle(handle_));
  handle_ = kClosed;
  if (!closed) throw ErrorFromCode(GetLastError());
}

}  // namespace krel
