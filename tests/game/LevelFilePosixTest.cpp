#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "common/Errors.h"
#include "game/Field.h"
#include "game/Levels.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

// Level files that only a POSIX system can stage: FIFOs, sockets, devices, modes.
namespace krel {
namespace {

using test::TempDir;

// A socket file at `path`, kept while the returned descriptor is open.
int BoundSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(ReadLevelFilePosixTest, FilesThatAreNotRegularAreRefused) {
  TempDir dir;
  // Not regular files: a FIFO without a writer would block the open or the read
  // for good, and devices never end or end at once.
  ASSERT_EQ(mkfifo(dir.File("fifo.lev").c_str(), 0644), 0);
  const int socketFd = BoundSocket(dir.File("socket.lev"));
  const test::RefusedLevel cases[] = {
      {dir.File("fifo.lev"), "File access denied"},
      {dir.File("socket.lev"), "File access denied"},
      {"/dev/zero", "File access denied"},
      {"/dev/null", "File access denied"},
  };
  const auto openFiles = OpenDescriptors();
  for (const test::RefusedLevel& c : cases) test::ExpectRefused(c);
  // A refused file is closed again: a player retrying the level must not run out.
  EXPECT_EQ(OpenDescriptors(), openFiles);
  close(socketFd);
}

TEST(ReadLevelFilePosixTest, ReadOnlyLevelLoads) {
  TempDir dir;
  test::WriteLevel(dir.File("1.lev"), test::FilledGrid(Earth));
  ASSERT_EQ(chmod(dir.File("1.lev").c_str(), 0444), 0);
  Field field;
  LoadLevelCells(field, dir.File("1.lev"));
  EXPECT_EQ(field.Cell(40, 40), Earth);
}

TEST(ReadLevelFilePosixTest, UnreadableLevelIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file, so the refusal cannot be staged";
  TempDir dir;
  test::WriteLevel(dir.File("1.lev"), test::FilledGrid(Earth));
  ASSERT_EQ(chmod(dir.File("1.lev").c_str(), 0), 0);
  Field field;
  try {
    LoadLevelCells(field, dir.File("1.lev"));
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
}

}  // namespace
}  // namespace krel
