# Every unit suite, once, for the Linux build (tests/CMakeLists.txt) and the Windows
# build (tests/windows/CMakeLists.txt). A suite runs on both systems unless a reason
# stands beside it. Each build sets KREL_TESTS_DIR and KREL_DATA_DRIVE (where the
# suites see the build machine's files) and defines krel_register_suite(NAME [TIMEOUT]),
# which makes its tests, before including this file.

# A suite from its common sources and its own system's.
function(krel_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 suite "" "TIMEOUT" "SOURCES;POSIX;WINDOWS;LINK")
  if(WIN32)
    set(sources ${suite_SOURCES} ${suite_WINDOWS})
  else()
    set(sources ${suite_SOURCES} ${suite_POSIX})
  endif()
  list(TRANSFORM sources PREPEND ${KREL_TESTS_DIR}/)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${suite_LINK} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KREL_ASSET_DIR="${KREL_DATA_DRIVE}${KREL_ASSET_DIR}"
    KREL_RUN_DIR="${KREL_DATA_DRIVE}${KREL_RUN_DIR}"
    KREL_LEVEL_SOURCE_DIR="${KREL_DATA_DRIVE}${PROJECT_SOURCE_DIR}/levels"
    KREL_VERSION="${PROJECT_VERSION}")
  krel_register_suite(${name} ${suite_TIMEOUT})
endfunction()

krel_suite(game_test
  SOURCES game/PlayTest.cpp game/FieldTest.cpp game/SessionTest.cpp
  # What only each system can stage: FIFOs, sockets, /dev and file modes; NUL, pipes,
  # attributes and sharing.
  POSIX game/LevelFilePosixTest.cpp
  WINDOWS game/LevelFileWindowsTest.cpp
  LINK krel_test_support)

krel_suite(levels_test
  SOURCES levels/LevelFilesTest.cpp levels/LevelLinkTest.cpp
  # The checker's rules and the levels played to their exits are the same code on
  # every system; they run the level compiler as a program of the build machine, and
  # under Wine they would add minutes and prove nothing more.
  POSIX levels/LevelCheckTest.cpp levels/LevelPlayTest.cpp
  LINK krel_levelc_core krel_planner krel_test_support
  # A level proved unwinnable searches every way through it: 10 s on a loaded machine,
  # 35 s beside other builds.
  TIMEOUT 180)

krel_suite(shell_test
  SOURCES shell/ShellTest.cpp shell/BoxTextTest.cpp shell/DialogsTest.cpp shell/GamepadTest.cpp
  WINDOWS shell/SystemWindowsTest.cpp
  LINK krel_shell krel_test_support)

krel_suite(app_test SOURCES app/CommandLineTest.cpp LINK krel_app krel_test_support)

krel_suite(presentation_test
  SOURCES presentation/PresentationTest.cpp presentation/TimePictureTest.cpp
  LINK krel_presentation krel_test_support)

krel_suite(scenario_test SOURCES scenario/GameTest.cpp LINK krel_app krel_test_support)
