/*
 * Test helpers built on POSIX calls: a fresh temporary directory made by mkdtemp and removed with
 * its contents, a scoped change of working directory, raw file writing, and level grids filled,
 * bordered and written cell by cell.
 */
#include "support/FakePlatform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace krel::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "krel-test-XXXXXX").string();
  // mkdtemp swaps the trailing XXXXXX in place for a unique name and creates the directory, so
  // pattern then holds its path; on failure no object exists and no destructor runs.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights come back first, so a test that locked the directory cannot block remove_all;
  // errors land in ec, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

InDir::InDir(const std::string& dir) : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

InDir::~InDir() {
  std::filesystem::current_path(old_);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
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
  // Written here rather than by the compiler's writer, so that a fault in that
  // writer cannot hide in the game's tests.
  std::vector<unsigned char> bytes;
  // Column by column: for each x, every y from 1 to kFieldSide, each cell as four bytes, low byte
  // first; kind 258 gives 02 01 00 00.
  for (int x = 1; x <= kFieldSide; ++x) {
    for (int y = 1; y <= kFieldSide; ++y) {
      const auto u = static_cast<std::uint32_t>(grid.At(x, y));
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(u >> (8 * b)));
    }
  }
  WriteBytes(path, bytes);
}

LevelGrid EarthLevel() {
  LevelGrid g = FilledGrid(Earth);
  // Each i sets one cell on each of the four edges, so all of the border is Water.
  for (int i = 1; i <= kFieldSide; ++i)
    g.At(1, i) = g.At(kFieldSide, i) = g.At(i, 1) = g.At(i, kFieldSide) = Water;
  return g;
}

}  // namespace krel::test
