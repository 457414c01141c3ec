#include "LevelWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "game/LevelFormat.h"

namespace krel::levelc {

std::string WriteLevelFile(const std::string& path, const LevelGrid& grid) {
  const std::vector<unsigned char> bytes = EncodeLevel(grid);
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return "can't write " + temp + ": " + std::strerror(errno);
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int err = errno;
  if (std::fclose(f) != 0 || !wrote) {
    std::remove(temp.c_str());
    return "can't write " + temp + ": " + std::strerror(err);
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return "can't replace " + path + ": " + ec.message();
  }
  return {};
}

}  // namespace krel::levelc
