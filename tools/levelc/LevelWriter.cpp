#include "LevelWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "game/LevelFormat.h"

namespace krel::levelc {

namespace {

std::string Reason(int err) {
  return err ? std::strerror(err) : "the system gave no reason";
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::u8string(path.begin(), path.end());
}

std::string WriteLevelFile(const std::string& path, const LevelGrid& grid) {
  const std::vector<unsigned char> bytes = EncodeLevel(grid);
  const std::string temp = path + ".tmp";
  const std::filesystem::path tempPath = PathFromUtf8(temp);
  std::error_code ec;
  {
    errno = 0;
    std::ofstream file(tempPath, std::ios::binary | std::ios::trunc);
    if (!file) return "can't write " + temp + ": " + Reason(errno);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      const int err = errno;
      std::filesystem::remove(tempPath, ec);
      return "can't write " + temp + ": " + Reason(err);
    }
  }
  // A rename over the old file: on Windows too the standard library replaces it in one
  // step (MoveFileEx), so the folder always holds one whole level or the other.
  std::filesystem::rename(tempPath, PathFromUtf8(path), ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tempPath, ignored);
    return "can't replace " + path + ": " + ec.message();
  }
  return {};
}

}  // namespace krel::levelc
