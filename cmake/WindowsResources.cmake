# The exe's resources: its icon at every size Windows asks for, its version and its
# manifest (dist/windows/krel.rc.in), compiled into krel.exe by windres.
enable_language(RC)
find_program(KREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KREL_ICOTOOL icotool REQUIRED)

# dist/krel.svg drawn at each size rather than one picture scaled: the small ones stay
# sharp. Below 256 pixels as 32-bit pictures with alpha, as every Windows reads them;
# 256 as PNG, as Windows keeps its largest size.
set(icon_dir ${CMAKE_BINARY_DIR}/icon)
file(MAKE_DIRECTORY ${icon_dir})
set(KREL_ICO ${icon_dir}/krel.ico)
set(draw)
set(small)
foreach(side 16 24 32 48 64 256)
  list(APPEND draw COMMAND ${KREL_RSVG_CONVERT} --width ${side} --height ${side}
    --output krel-${side}.png ${PROJECT_SOURCE_DIR}/dist/krel.svg)
  if(side LESS 256)
    list(APPEND small krel-${side}.png)
  endif()
endforeach()
add_custom_command(OUTPUT ${KREL_ICO}
  ${draw}
  COMMAND ${KREL_ICOTOOL} --create --bit-depth=32 --output=${KREL_ICO} ${small}
          --raw=krel-256.png
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/krel.svg
  WORKING_DIRECTORY ${icon_dir}
  COMMENT "Drawing the exe's icon from dist/krel.svg"
  VERBATIM)
add_custom_target(krel_icon DEPENDS ${KREL_ICO})

# The manifest names the version in four parts.
set(KREL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(KREL_MANIFEST ${CMAKE_BINARY_DIR}/krel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/krel.manifest.in ${KREL_MANIFEST} @ONLY)
set(KREL_RC ${CMAKE_BINARY_DIR}/krel.rc)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/krel.rc.in ${KREL_RC} @ONLY)

target_sources(krel PRIVATE ${KREL_RC})
add_dependencies(krel krel_icon)
# windres reads the icon and the manifest named in the script: a change to either
# compiles it again.
set_source_files_properties(${KREL_RC} DIRECTORY ${PROJECT_SOURCE_DIR}/src
  PROPERTIES OBJECT_DEPENDS "${KREL_ICO};${KREL_MANIFEST}")
