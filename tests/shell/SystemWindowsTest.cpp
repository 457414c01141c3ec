#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "os/LocaleTime.h"
#include "os/System.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

// The Windows side of the shell's system spots, on the real system calls.
namespace krel {
namespace {

// Under Wine with LC_ALL=C.UTF-8 the user's locale is en-US: 12-hour clock, designator
// after.
TEST(SystemWindowsTest, ClockFormatComesFromTheUserLocale) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (std::wstring(name) != L"en-US") GTEST_SKIP() << "the user's locale is not en-US";
  const LocaleTimeData data = UserLocaleTimeData();
  EXPECT_EQ(data.format, "%-I:%M:%S %p");
  EXPECT_EQ(data.am, "AM");
  EXPECT_EQ(data.pm, "PM");
}

TEST(SystemWindowsTest, LocalTimeIsTheSystemsLocalTime) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const std::tm now = LocalTimeNow();
  EXPECT_EQ(now.tm_year + 1900, before.wYear);
  EXPECT_EQ(now.tm_mon + 1, before.wMonth);
  // The same minute, unless the test ran across a minute's end.
  EXPECT_TRUE(now.tm_min == before.wMinute || now.tm_sec == 0);
}

// `krel --version > out.txt` from a command prompt: the text goes to the file as
// UTF-8, although the program has no console.
TEST(SystemWindowsTest, CommandLineTextGoesToARedirectedOutput) {
  test::TempDir dir;
  const std::string path = dir.File("out.txt");
  const HANDLE file = CreateFileW(test::FsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, file);
  ShowCommandLineText("krel: \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0\n", true);
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(file);
  std::ifstream in(test::FsPath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "krel: \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0\n");
}

// Logging off: Windows sends WM_ENDSESSION and ends the process once it is handled.
// The game ends first, with 0, as for a quit request; an end that was called off
// changes nothing.
TEST(SystemWindowsDeathTest, EndOfSessionEndsTheProgramWithZero) {
  EXPECT_EXIT(
      {
        PrepareSystem();
        // Any window of the game's thread hears it; one without a screen will do.
        const HWND window = CreateWindowExW(0, L"STATIC", L"Krel", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                            nullptr, nullptr, nullptr);
        SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        std::fputs("still running\n", stderr);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "still running");
}

}  // namespace
}  // namespace krel
