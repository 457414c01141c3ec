# Lays out the files packed into the page (cmake -P): what the game reads, where it
# looks for it.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/assets ${DATA}/fonts)
file(GLOB assets ${ASSETS}/*.bmp ${ASSETS}/*.wav)
file(COPY ${assets} DESTINATION ${DATA}/assets)
file(GLOB levels ${LEVELS}/*.lev)
file(COPY ${levels} DESTINATION ${DATA})
# The face holds thousands of glyphs the game never draws: keep the letters of its
# texts (ASCII, Latin-1 and Cyrillic, the typographic dashes, quotes and ellipsis),
# with the outlines, hinting and kerning as they were, so each glyph comes out with
# the same pixels as on the desktop.
execute_process(
  COMMAND ${PYFTSUBSET} ${FONT}
    --unicodes=U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2116
    --layout-features=* --hinting --legacy-kern --name-IDs=* --notdef-outline --drop-tables+=FFTM
    --output-file=${DATA}/fonts/DejaVuSans.ttf
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cutting the face down failed")
endif()

# What the link packs, by content, and the list it packs from: the files one by one in
# sorted order (a response file), as the packer given the folder would lay them out in
# the order the file system lists them, which differs from disk to disk.
file(GLOB_RECURSE laid_out RELATIVE ${DATA} ${DATA}/*)
list(SORT laid_out)
set(content "")
set(files "")
foreach(file ${laid_out})
  file(SHA256 ${DATA}/${file} hash)
  string(APPEND content "${hash}  ${file}\n")
  string(APPEND files "--preload-file \"${DATA}/${file}@/${file}\"\n")
endforeach()
# Each file is rewritten only when its text changed, so the link follows the content.
function(write_if_changed path text)
  set(before "")
  if(EXISTS ${path})
    file(READ ${path} before)
  endif()
  if(NOT before STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()
write_if_changed(${STAMP} "${content}")
write_if_changed(${FILES} "${files}")
