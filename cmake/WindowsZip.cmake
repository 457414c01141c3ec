# Lays out the Windows release folder and packs it into the zip (cmake -P).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/assets ${STAGE}/fonts ${STAGE}/licences)
file(COPY ${GAME} DESTINATION ${STAGE})
file(GLOB assets ${ASSETS}/*.bmp ${ASSETS}/*.wav)
file(COPY ${assets} DESTINATION ${STAGE}/assets)
# Explorer starts the game in its own folder, where it reads the levels.
file(GLOB levels ${LEVELS}/*.lev)
file(COPY ${levels} DESTINATION ${STAGE})
file(COPY ${FONT} DESTINATION ${STAGE}/fonts)
file(COPY_FILE ${FONT_LICENCE} ${STAGE}/fonts/LICENSE-DejaVu.txt)
foreach(pair
    "SDL2-2.32.10/LICENSE.txt:SDL2.txt"
    "SDL2-2.32.10/src/hidapi/LICENSE-bsd.txt:SDL2-hidapi.txt"
    "SDL2-2.32.10/src/video/yuv2rgb/LICENSE:SDL2-yuv2rgb.txt"
    "SDL2_ttf-2.24.0/LICENSE.txt:SDL2_ttf.txt"
    "SDL2_mixer-2.8.1/LICENSE.txt:SDL2_mixer.txt"
    "freetype-2.13.3/LICENSE.TXT:FreeType.txt"
    "freetype-2.13.3/docs/FTL.TXT:FreeType-FTL.txt")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(COPY_FILE ${THIRD_PARTY}/${from} ${STAGE}/licences/${to})
endforeach()
# What the toolchain links in statically, as its Debian packages give the notices.
file(COPY_FILE ${MINGW_LICENCE} ${STAGE}/licences/mingw-w64.txt)
file(COPY_FILE ${GCC_LICENCE} ${STAGE}/licences/GCC-runtime.txt)
# Windows' own editor shows the text with CR LF line ends.
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/README.txt "${text}")

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 ${folder}
  WORKING_DIRECTORY ${parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Packing ${ZIP} failed")
endif()
