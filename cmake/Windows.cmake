# The Windows build, cross-compiled with mingw-w64 (cmake/mingw-w64-x86_64.cmake).
set(KREL_DEPS_FOR Windows)
include(${CMAKE_CURRENT_LIST_DIR}/VendoredDeps.cmake)

# Every program needs no DLL beyond Windows' own: the C++ run-time, libgcc and
# winpthreads go inside it. A release carries no symbols, and no link time in its
# header: the same source gives the same exe.
add_link_options(-static $<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)

include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

add_subdirectory(src/common)
add_subdirectory(src/os)
add_subdirectory(src/game)
add_subdirectory(src)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)
# krel-levels.exe, the level compiler players get beside the game.
add_subdirectory(tools/levelc)

# The release: one folder in a zip, the game with everything it reads beside it.
set(KREL_ZIP_NAME krel-${PROJECT_VERSION}-win64)
set(KREL_ZIP ${CMAKE_BINARY_DIR}/${KREL_ZIP_NAME}.zip)
set(KREL_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf is")
set(KREL_DEJAVU_COPYRIGHT /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
  "The DejaVu fonts' licence")
# The toolchain's own libraries that -static puts into the exe: the mingw-w64 run-time
# with winpthreads (both from mingw-w64-x86-64-dev), and GCC's C++ library and libgcc.
set(KREL_MINGW_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
  "The notices of the mingw-w64 run-time and winpthreads")
set(KREL_GCC_COPYRIGHT /usr/share/doc/gcc-mingw-w64-base/copyright CACHE FILEPATH
  "The notices of GCC's run-time libraries")
# Packed on every build: the pictures, sounds and levels come from the tools' own
# build, whose outputs this build cannot see change; packing takes a second.
add_custom_target(krel_zip ALL
  COMMAND ${CMAKE_COMMAND}
    -DSTAGE=${CMAKE_BINARY_DIR}/zip/${KREL_ZIP_NAME}
    -DZIP=${KREL_ZIP}
    -DGAME=$<TARGET_FILE:krel>
    -DLEVEL_COMPILER=$<TARGET_FILE:krel_levelc>
    -DASSETS=${KREL_ASSET_DIR}
    -DLEVELS=${KREL_RUN_DIR}
    -DREADME=${PROJECT_SOURCE_DIR}/dist/windows/README.txt
    -DFONT=${KREL_DEJAVU_DIR}/DejaVuSans.ttf
    -DFONT_LICENCE=${KREL_DEJAVU_COPYRIGHT}
    -DMINGW_LICENCE=${KREL_MINGW_COPYRIGHT}
    -DGCC_LICENCE=${KREL_GCC_COPYRIGHT}
    -DTHIRD_PARTY=${KREL_THIRD_PARTY}
    -P ${CMAKE_CURRENT_LIST_DIR}/WindowsZip.cmake
  BYPRODUCTS ${KREL_ZIP}
  COMMENT "Packing ${KREL_ZIP_NAME}.zip"
  VERBATIM)
add_dependencies(krel_zip krel krel_levelc krel_host_tools)

if(KREL_TESTS)
  # Test programs run under Wine, in a prefix of this build tree's own.
  set(KREL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  enable_testing()
  # The planner's library, which the levels suite links as on Linux.
  add_subdirectory(tools/planner)
  add_subdirectory(tests/windows)
endif()
