# Lays out the page's folder and packs it into the zip (cmake -P), index.html at the
# zip's root, every path relative so the folder plays from wherever it is served.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/licences)
foreach(part krel.js krel.wasm krel.data)
  file(COPY ${GAME_DIR}/${part} DESTINATION ${SITE})
endforeach()
file(COPY ${ICON} DESTINATION ${SITE})
file(GLOB page ${PAGE}/*)
# The offline copy is kept under a name of this build's own, so a page that changed in
# any file replaces it.
set(contents "")
foreach(file ${SITE}/krel.js ${SITE}/krel.wasm ${SITE}/krel.data ${page})
  file(SHA256 ${file} hash)
  string(APPEND contents ${hash})
endforeach()
string(SHA256 BUILD_HASH "${contents}")
string(SUBSTRING ${BUILD_HASH} 0 16 BUILD_HASH)
foreach(file ${page})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${SITE}/${name} @ONLY)
endforeach()
file(COPY_FILE ${FONT_LICENCE} ${SITE}/licences/DejaVu.txt)
foreach(pair
    "SDL2-2.32.10/LICENSE.txt:SDL2.txt"
    "SDL2-2.32.10/src/video/yuv2rgb/LICENSE:SDL2-yuv2rgb.txt"
    "SDL2_ttf-2.24.0/LICENSE.txt:SDL2_ttf.txt"
    "SDL2_mixer-2.8.1/LICENSE.txt:SDL2_mixer.txt"
    "freetype-2.13.3/LICENSE.TXT:FreeType.txt"
    "freetype-2.13.3/docs/FTL.TXT:FreeType-FTL.txt")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(COPY_FILE ${THIRD_PARTY}/${from} ${SITE}/licences/${to})
endforeach()

file(REMOVE ${ZIP})
file(GLOB entries RELATIVE ${SITE} ${SITE}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 ${entries}
  WORKING_DIRECTORY ${SITE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Packing ${ZIP} failed")
endif()
