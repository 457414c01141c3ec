# Lays out the Windows release folder and packs it into the zip (cmake -P).
include(${CMAKE_CURRENT_LIST_DIR}/ZipParts.cmake)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/assets ${STAGE}/fonts ${STAGE}/licences)
file(COPY ${GAME} ${LEVEL_COMPILER} DESTINATION ${STAGE})
file(GLOB assets ${ASSETS}/*.bmp ${ASSETS}/*.wav)
file(COPY ${assets} DESTINATION ${STAGE}/assets)
# Explorer starts the game in its own folder, where it reads the levels.
file(GLOB levels ${LEVELS}/*.lev)
file(COPY ${levels} DESTINATION ${STAGE})
file(COPY ${FONT} DESTINATION ${STAGE}/fonts)
file(COPY_FILE ${FONT_LICENCE} ${STAGE}/fonts/LICENSE-DejaVu.txt)
krel_copy_vendored_licences(${STAGE}/licences
  "SDL2-2.32.10/src/hidapi/LICENSE-bsd.txt:SDL2-hidapi.txt")
# What the toolchain links in statically, as its Debian packages give the notices.
file(COPY_FILE ${MINGW_LICENCE} ${STAGE}/licences/mingw-w64.txt)
file(COPY_FILE ${GCC_LICENCE} ${STAGE}/licences/GCC-runtime.txt)
krel_copy_game_licence(${STAGE} LICENSE.txt CRLF)
# Windows' own editor shows the text with CR LF line ends.
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/README.txt "${text}")

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
krel_pack_zip(${ZIP} ${parent} ${folder})
