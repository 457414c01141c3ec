#include <gtest/gtest.h>
#include <windows.h>

#include "common/Errors.h"
#include "game/Field.h"
#include "game/Levels.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

// Level files that only Windows can stage: devices, pipes, attributes, sharing.
namespace krel {
namespace {

using test::TempDir;

std::string ErrorOf(const std::string& path) {
  Field field;
  try {
    LoadLevelCells(field, path);
  } catch (const FileError& e) {
    EXPECT_EQ(field.Cell(1, 1), Food) << path;
    return e.what();
  }
  return "no error";
}

TEST(ReadLevelFileWindowsTest, DevicesAndPipesAreRefused) {
  // A pipe with no one writing would hold the game at its first read.
  const HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\krel-level-test", PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf("\\\\.\\pipe\\krel-level-test"), "File access denied");
  // A refused file is closed again: a player retrying the level must not run out. The
  // pipe's server sees whether its client let go.
  EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA)) << "the game holds the pipe";
  EXPECT_EQ(ErrorOf("NUL"), "File access denied");
  CloseHandle(pipe);
}

TEST(ReadLevelFileWindowsTest, ReadOnlyLevelLoads) {
  TempDir dir;
  test::WriteLevel(dir.File("1.lev"), test::FilledGrid(Earth));
  ASSERT_TRUE(SetFileAttributesW(test::FsPath(dir.File("1.lev")).c_str(), FILE_ATTRIBUTE_READONLY));
  Field field;
  LoadLevelCells(field, dir.File("1.lev"));
  EXPECT_EQ(field.Cell(40, 40), Earth);
  SetFileAttributesW(test::FsPath(dir.File("1.lev")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ReadLevelFileWindowsTest, LevelHeldOpenByAnotherProgramIsASharingError) {
  TempDir dir;
  test::WriteLevel(dir.File("1.lev"), test::FilledGrid(Earth));
  // An editor that holds the file and shares it with no one.
  const HANDLE held = CreateFileW(test::FsPath(dir.File("1.lev")).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf(dir.File("1.lev")), "I/O error 32");
  CloseHandle(held);
  EXPECT_EQ(ErrorOf(dir.File("1.lev")), "no error");
}

}  // namespace
}  // namespace krel
