#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/LevelFormat.h"

namespace krel::test {

// A UTF-8 path as the file system takes it on every system.
std::filesystem::path FsPath(const std::string& utf8);

// A working directory of the test's own, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes the directory the process's working directory for the test's lifetime.
class InDir {
 public:
  explicit InDir(const std::string& dir);
  ~InDir();
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  std::filesystem::path old_;
};

// A level path the reader must refuse, with the error's text.
struct RefusedLevel {
  std::string path;
  const char* text;
};
// Reads `level.path` into a fresh field and checks the error, and that the field
// kept its food.
void ExpectRefused(const RefusedLevel& level);

// Writes raw bytes to a file.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Levels as the game reads them.
LevelGrid FilledGrid(std::int32_t kind);
void WriteLevel(const std::string& path, const LevelGrid& grid);

// A field where level N's snake can live: earth everywhere, water around the edge.
LevelGrid EarthLevel();

}  // namespace krel::test
