# Cross-building for 64-bit Windows with Debian's mingw-w64 GCC. The posix-thread
# flavour: std::thread, std::mutex and the C++ clocks need winpthreads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KREL_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KREL_MINGW_TRIPLET}-windres)

# Libraries and packages only from the cross tree (and from folders a build adds to
# CMAKE_FIND_ROOT_PATH, such as its own libraries); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
