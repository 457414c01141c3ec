/*
 * The same test helpers with every path passed through FsPath as UTF-8: a temporary directory
 * under a random name, a scoped working directory, raw file writing, levels encoded by
 * EncodeLevel, and ExpectRefused.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "common/Errors.h"
#include "game/LevelFormat.h"
#include "game/Levels.h"

namespace krel::test {

std::filesystem::path FsPath(const std::string& utf8) {
  // Building the path from a u8string makes std::filesystem read the bytes as UTF-8, not in the
  // narrow system encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TempDir::TempDir() {
  // A fresh name of our own: the directory is made only if no one else has it.
  std::random_device random;
  // create_directory returns false when the name is taken, so another random name is tried, up to
  // 100 times; the loop stops once path_ is set.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("krel-test-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) {
      const std::u8string name = dir.u8string();
      // path_ keeps the UTF-8 bytes, so File() and FsPath round-trip non-ASCII temp paths.
      path_.assign(name.begin(), name.end());
    }
  }
  if (path_.empty()) throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights are restored before removal so a locked directory still goes; ec keeps the
  // destructor from throwing.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(FsPath(path_), ec);
}

InDir::InDir(const std::string& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(FsPath(dir));
}

InDir::~InDir() {
  std::filesystem::current_path(old_);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

LevelGrid FilledGrid(std::int32_t kind) {
  LevelGrid g;
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y) g.At(x, y) = kind;
  return g;
}

void WriteLevel(const std::string& path, const LevelGrid& grid) {
  WriteBytes(path, EncodeLevel(grid));
}

LevelGrid EarthLevel() {
  LevelGrid g = FilledGrid(Earth);
  for (int i = 1; i <= kFieldSide; ++i)
    g.At(1, i) = g.At(kFieldSide, i) = g.At(i, 1) = g.At(i, kFieldSide) = Water;
  return g;
}

void ExpectRefused(const RefusedLevel& level) {
  Field field;
  try {
    // Only a FileError counts as a refusal; a normal return records a failure, and any other
    // exception leaves the test.
    LoadLevelCells(field, level.path);
    ADD_FAILURE() << level.path << ": no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), level.text) << level.path;
  }
  // Only cell (1, 1) is checked, and it is checked whether or not the read threw.
  EXPECT_EQ(field.Cell(1, 1), Food) << level.path;
}

}  // namespace krel::test
