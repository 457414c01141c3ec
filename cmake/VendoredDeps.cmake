# The libraries of a cross build (Windows, the browser), compiled from third_party/
# with the build's own toolchain, static, and installed into this build tree. They are
# built while configuring so that find_package sees them; a stamp per library keeps a
# later configure from building them again unless its sources or options changed
# (SDL's configure alone takes minutes under emcc).
# Set before including: KREL_DEPS_FOR, what the libraries are for (in messages); and,
# where the build needs them, KREL_DEPS_C_FLAGS for every library's C files and
# KREL_DEPS_KEY_FILES, files whose contents the stamps also follow.
set(KREL_DEPS_DIR ${CMAKE_BINARY_DIR}/deps)
set(KREL_DEPS_PREFIX ${KREL_DEPS_DIR}/install)
file(MAKE_DIRECTORY ${KREL_DEPS_DIR})
set(KREL_DEPS_JOBS 2 CACHE STRING "Parallel jobs for building the vendored libraries")
list(APPEND CMAKE_FIND_ROOT_PATH ${KREL_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${KREL_DEPS_PREFIX})

function(krel_build_dependency name source)
  set(build ${KREL_DEPS_DIR}/${name})
  set(stamp ${KREL_DEPS_DIR}/${name}.stamp)
  file(SHA256 ${source}/CMakeLists.txt source_hash)
  # The libraries' own file names reach the binaries (SDL's assertions and errors): no
  # build machine's folders in them.
  set(flags "${KREL_DEPS_C_FLAGS} -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
  set(key "${source} ${source_hash} ${ARGN} ${CMAKE_TOOLCHAIN_FILE} ${flags}")
  foreach(file ${KREL_DEPS_KEY_FILES})
    file(SHA256 ${file} file_hash)
    string(APPEND key " ${file_hash}")
  endforeach()
  set(c_flags "-DCMAKE_C_FLAGS=${flags}")
  if(EXISTS ${stamp})
    file(READ ${stamp} built_key)
    if(built_key STREQUAL key)
      return()
    endif()
  endif()
  message(STATUS "Building ${name} for ${KREL_DEPS_FOR} (once per build tree; log in ${build}.log)")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${CMAKE_GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
            -DCMAKE_BUILD_TYPE=Release
            ${c_flags}
            -DCMAKE_INSTALL_PREFIX=${KREL_DEPS_PREFIX}
            -DCMAKE_FIND_ROOT_PATH=${KREL_DEPS_PREFIX}
            -DCMAKE_PREFIX_PATH=${KREL_DEPS_PREFIX}
            ${ARGN}
    OUTPUT_FILE ${build}.log ERROR_FILE ${build}.log
    RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build ${build} --target install -j ${KREL_DEPS_JOBS}
      OUTPUT_FILE ${build}.build.log ERROR_FILE ${build}.build.log
      RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "Building ${name} failed; see ${build}.log and ${build}.build.log")
  endif()
  file(WRITE ${stamp} "${key}")
endfunction()

set(KREL_THIRD_PARTY ${PROJECT_SOURCE_DIR}/third_party)
# SDL names its revision from `git describe` of its folder, which here is this project's
# commit: without git it names its release alone, the same from every commit.
krel_build_dependency(SDL2 ${KREL_THIRD_PARTY}/SDL2-2.32.10
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Git=ON)
krel_build_dependency(freetype ${KREL_THIRD_PARTY}/freetype-2.13.3
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
krel_build_dependency(SDL2_ttf ${KREL_THIRD_PARTY}/SDL2_ttf-2.24.0
  -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF)
set(krel_mixer_codecs_off)
foreach(codec CMD FLAC GME MOD MP3 MIDI OPUS WAVPACK VORBIS)
  list(APPEND krel_mixer_codecs_off -DSDL2MIXER_${codec}=OFF)
endforeach()
krel_build_dependency(SDL2_mixer ${KREL_THIRD_PARTY}/SDL2_mixer-2.8.1
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF
  ${krel_mixer_codecs_off} -DSDL2MIXER_WAVE=ON)

# Emscripten's own system root has an SDL2 package that pulls its download-on-use port;
# these are ours.
set(SDL2_DIR ${KREL_DEPS_PREFIX}/lib/cmake/SDL2 CACHE PATH "The cross build's SDL2" FORCE)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
foreach(library SDL2 SDL2_ttf SDL2_mixer)
  string(TOLOWER krel_${library} target)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${library}::${library}-static)
endforeach()
