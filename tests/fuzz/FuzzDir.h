#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace krel::fuzz {

// The folder the game reads its levels from: one of this process's own, made the
// working directory on first use and removed at exit.
inline const std::string& RunDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "krel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
      std::perror("krel fuzz: working directory");
      std::abort();
    }
    static const std::string removed = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    return pattern;
  }();
  return dir;
}

inline void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(RunDir() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace krel::fuzz
