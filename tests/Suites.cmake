# Every unit suite, once, for the Linux build (tests/CMakeLists.txt) and the Windows
# build (tests/windows/CMakeLists.txt). A suite runs on both systems unless a reason
# stands beside it. Each build defines, before including this file,
#   krel_suite(NAME SOURCES file... [POSIX file...] [WINDOWS file...] LINK library...)
# which builds the suite from the common sources and its own system's, and registers it.

krel_suite(game_test
  SOURCES game/PlayTest.cpp game/FieldTest.cpp game/SessionTest.cpp
  # What only each system can stage: FIFOs, sockets, /dev and file modes; NUL, pipes,
  # attributes and sharing.
  POSIX game/LevelFilePosixTest.cpp
  WINDOWS game/LevelFileWindowsTest.cpp
  LINK krel_test_support)

krel_suite(levels_test
  SOURCES levels/LevelFilesTest.cpp
  # The checker's rules and the levels played to their exits are the same code on
  # every system; they run the level compiler as a program of the build machine, and
  # under Wine they would add minutes and prove nothing more.
  POSIX levels/LevelCheckTest.cpp levels/LevelPlayTest.cpp levels/SnakePlanner.cpp
  LINK krel_levelc_core krel_test_support)

krel_suite(shell_test
  SOURCES shell/ShellTest.cpp shell/DialogsTest.cpp shell/GamepadTest.cpp
  WINDOWS shell/SystemWindowsTest.cpp
  LINK krel_shell krel_test_support)

krel_suite(app_test SOURCES app/CommandLineTest.cpp LINK krel_app krel_test_support)

krel_suite(presentation_test
  SOURCES presentation/PresentationTest.cpp presentation/TimePictureTest.cpp
  LINK krel_presentation krel_test_support)

krel_suite(scenario_test SOURCES scenario/GameTest.cpp LINK krel_app krel_test_support)
