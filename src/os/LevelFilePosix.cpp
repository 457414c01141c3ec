#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/Errors.h"
#include "os/LevelFile.h"

namespace krel {

namespace {

FileError ErrorFromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT: {
      // Linux says "no such file" for a missing directory too; tell the two apart.
      const auto dir = std::filesystem::path(path).parent_path();
      std::error_code ec;
      if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
        return FileError("Invalid filename");
      return FileError("File not found");
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileError("Invalid filename");
    case EMFILE:
    case ENFILE:
      return FileError("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a socket
      return FileError("File access denied");
    default:
      return FileError("I/O error " + std::to_string(err));
  }
}

}  // namespace

LevelFile::LevelFile(const std::string& path) : path_(path), handle_(kClosed) {
  // Read-only: the game never writes a level, and asking for write access would
  // refuse levels installed where the player may not write.
  // Non-blocking, and only a regular file is read: a FIFO, socket or device could
  // hold the game (and its window) for good at the open or at a read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw ErrorFromErrno(errno, path);
  struct stat info {};
  const int statError = ::fstat(fd, &info) != 0 ? errno : 0;
  // A refused file is closed here: no destructor runs for a constructor that throws.
  if (statError != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (statError != 0) throw ErrorFromErrno(statError, path);
    throw FileError("File access denied");
  }
  handle_ = fd;
}

LevelFile::~LevelFile() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

std::size_t LevelFile::Read(unsigned char* bytes, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(static_cast<int>(handle_), bytes + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ErrorFromErrno(errno, path_);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void LevelFile::Close() {
  const int rc = ::close(static_cast<int>(handle_));
  handle_ = kClosed;
  if (rc != 0) throw ErrorFromErrno(errno, path_);
}

}  // namespace krel
