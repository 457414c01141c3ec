# Lays out the page's folder and packs it into the zip (cmake -P), index.html at the
# zip's root, every path relative so the folder plays from wherever it is served.
include(${CMAKE_CURRENT_LIST_DIR}/ZipParts.cmake)

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/licences)
# Many hosts, this project's own server among them, compress nothing: beside each of
# the game's files goes a gzip copy, which the page fetches and unpacks itself. zopfli
# takes seconds over the wasm, so a copy is made again only when its file changed. The
# page tells the bar the size of every file it may fetch.
find_program(ZOPFLI zopfli REQUIRED)
file(MAKE_DIRECTORY ${GZ_DIR})
file(COPY ${GAME_DIR}/krel.wasm ${GAME_DIR}/krel.data DESTINATION ${SITE})
# The link names the packed files with a random id, read only by a cache the page does
# not use: the files' own hash takes its place, so the same files give the same script.
file(SHA256 ${SITE}/krel.data hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" id
  ${hash})
file(READ ${GAME_DIR}/krel.js script)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${id}\"" script
  "${script}")
string(FIND "${script}" "\"package_uuid\":\"${id}\"" found)
if(found EQUAL -1)
  message(FATAL_ERROR "The packed files' id was not found in krel.js")
endif()
file(WRITE ${SITE}/krel.js "${script}")
set(FILE_SIZES "")
foreach(part krel.js krel.wasm krel.data)
  file(SHA256 ${SITE}/${part} hash)
  set(packed_hash "")
  if(EXISTS ${GZ_DIR}/${part}.sha256)
    file(READ ${GZ_DIR}/${part}.sha256 packed_hash)
  endif()
  if(NOT packed_hash STREQUAL hash OR NOT EXISTS ${GZ_DIR}/${part}.gz)
    execute_process(COMMAND ${ZOPFLI} -c ${SITE}/${part} OUTPUT_FILE ${GZ_DIR}/${part}.gz
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Compressing ${part} failed")
    endif()
    file(WRITE ${GZ_DIR}/${part}.sha256 ${hash})
  endif()
  file(COPY ${GZ_DIR}/${part}.gz DESTINATION ${SITE})
  foreach(file ${part} ${part}.gz)
    file(SIZE ${SITE}/${file} size)
    string(APPEND FILE_SIZES "\"${file}\": ${size}, ")
  endforeach()
endforeach()
string(REGEX REPLACE ", $" "" FILE_SIZES "${FILE_SIZES}")
set(FILE_SIZES "{${FILE_SIZES}}")
# The editor's level rules, small enough to go as they are.
file(COPY ${RULES_DIR}/rules.js ${RULES_DIR}/rules.wasm DESTINATION ${SITE})
file(COPY ${ICON} ${ICONS} DESTINATION ${SITE})
# The editor draws its field with the game's own tiles: the six kinds and the snake.
set(tiles)
foreach(name krel exit more muxomor pesok zemla krelgolova krelxvost)
  list(APPEND tiles ${ASSETS}/${name}.bmp)
endforeach()
file(COPY ${tiles} DESTINATION ${SITE}/tiles)
file(GLOB page ${PAGE}/*)
# The offline copy is kept under a name of this build's own, so a page that changed in
# any file replaces it.
set(contents "")
foreach(file ${SITE}/krel.js ${SITE}/krel.wasm ${SITE}/krel.data ${SITE}/rules.js
             ${SITE}/rules.wasm ${ICONS} ${tiles} ${page})
  file(SHA256 ${file} hash)
  string(APPEND contents ${hash})
endforeach()
string(SHA256 BUILD_HASH "${contents}")
string(SUBSTRING ${BUILD_HASH} 0 16 BUILD_HASH)
foreach(file ${page})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${SITE}/${name} @ONLY)
endforeach()
krel_copy_game_licence(${SITE} LICENSE)
file(COPY_FILE ${FONT_LICENCE} ${SITE}/licences/DejaVu.txt)
krel_copy_vendored_licences(${SITE}/licences)

krel_pack_zip(${ZIP} ${SITE})
