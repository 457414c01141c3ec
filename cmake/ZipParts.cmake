# What both release zips do (their cmake -P scripts include this): the notices of the
# vendored libraries built in and the game's licence, and packing so that the same
# files always give the same zip.

# Copies the notice of each vendored library into `dest`; "from:to" pairs in ARGN add
# the build's own to the common ones.
function(krel_copy_vendored_licences dest)
  foreach(pair
      "SDL2-2.32.10/LICENSE.txt:SDL2.txt"
      "SDL2-2.32.10/src/video/yuv2rgb/LICENSE:SDL2-yuv2rgb.txt"
      "SDL2_ttf-2.24.0/LICENSE.txt:SDL2_ttf.txt"
      "SDL2_mixer-2.8.1/LICENSE.txt:SDL2_mixer.txt"
      "freetype-2.13.3/LICENSE.TXT:FreeType.txt"
      "freetype-2.13.3/docs/FTL.TXT:FreeType-FTL.txt"
      ${ARGN})
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(COPY_FILE ${THIRD_PARTY}/${from} ${dest}/${to})
  endforeach()
endfunction()

# The game's own licence, as `name` in `dest`; with CRLF set, with the line ends
# Windows' own editor shows.
function(krel_copy_game_licence dest name)
  file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../LICENSE text)
  if(ARGN STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${dest}/${name} "${text}")
endfunction()

# Packs the files under `dir` (only those in its folder ARGN, if given) into `zip`, paths
# relative to `dir`, as the same files always give the same zip (scripts/pack_zip.py):
# in sorted order, with the source's time and no other. Folders get no entries of their
# own.
function(krel_pack_zip zip dir)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SourceDate.cmake)
  krel_source_date_epoch(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. epoch)
  find_program(KREL_PYTHON3 python3 REQUIRED)
  set(root ${dir})
  if(ARGN)
    set(root ${dir}/${ARGN})
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${dir} ${root}/*)
  list(SORT entries)
  file(REMOVE ${zip})
  execute_process(
    COMMAND ${KREL_PYTHON3} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/pack_zip.py
      ${zip} ${dir} ${epoch} ${entries}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Packing ${zip} failed")
  endif()
endfunction()
