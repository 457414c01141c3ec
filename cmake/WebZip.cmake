# Lays out the page's folder and packs it into the zip (cmake -P), index.html at the
# zip's root, every path relative so the folder plays from wherever it is served.
include(${CMAKE_CURRENT_LIST_DIR}/ZipParts.cmake)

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
krel_copy_vendored_licences(${SITE}/licences)

file(GLOB entries RELATIVE ${SITE} ${SITE}/*)
krel_pack_zip(${ZIP} ${SITE} ${entries})
