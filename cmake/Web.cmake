# The browser build, compiled with emscripten (emcmake; `make web`): the game as wasm
# with its files packed beside it, and a page that hosts it, packed into
# krel-<version>-web.zip with index.html at its root.
set(KREL_DEPS_FOR "the browser")
# SDL 2.32 names EM_JS_DEPS, which this emscripten lacks; only JS exceptions are in
# its library cache.
set(KREL_DEPS_KEY_FILES ${CMAKE_CURRENT_LIST_DIR}/web/EmJsDeps.h)
set(KREL_DEPS_C_FLAGS "-include ${KREL_DEPS_KEY_FILES} -fexceptions")
include(${CMAKE_CURRENT_LIST_DIR}/VendoredDeps.cmake)

# The game throws and catches its errors: JavaScript exceptions, the only kind Debian's
# emscripten has prebuilt libraries for.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

add_subdirectory(src/common)
add_subdirectory(src/os)
add_subdirectory(src/game)
add_subdirectory(src)
# The level rules for the editor page: the compiler's library and the planner, in a
# wasm of their own.
add_subdirectory(tools/levelc)
add_subdirectory(tools/planner)
add_subdirectory(tools/rules)

set(KREL_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf is")
set(KREL_DEJAVU_COPYRIGHT /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
  "The DejaVu fonts' licence")
find_program(KREL_PYFTSUBSET pyftsubset REQUIRED)

# What the game reads, laid out as its file system in the page: pictures and sounds in
# /assets (beside the program, as SDL_GetBasePath gives "/"), the levels in the working
# folder "/", the face in /fonts. Laid out on every build, as the tools' outputs come
# from a build this one cannot see into; the stamp changes only with the files, and the
# link, which packs them, follows it.
set(KREL_WEB_DATA ${CMAKE_BINARY_DIR}/web-data)
set(KREL_WEB_DATA_STAMP ${CMAKE_BINARY_DIR}/web-data.stamp)
set(KREL_WEB_DATA_FILES ${CMAKE_BINARY_DIR}/web-data.rsp)
add_custom_target(krel_web_data
  COMMAND ${CMAKE_COMMAND}
    -DDATA=${KREL_WEB_DATA}
    -DSTAMP=${KREL_WEB_DATA_STAMP}
    -DFILES=${KREL_WEB_DATA_FILES}
    -DASSETS=${KREL_ASSET_DIR}
    -DLEVELS=${KREL_RUN_DIR}
    -DFONT=${KREL_DEJAVU_DIR}/DejaVuSans.ttf
    -DPYFTSUBSET=${KREL_PYFTSUBSET}
    -P ${CMAKE_CURRENT_LIST_DIR}/WebData.cmake
  COMMENT "Laying out the page's packed files"
  VERBATIM)
add_dependencies(krel_web_data krel_host_tools)
add_dependencies(krel krel_web_data)

# SDL's audio and its JavaScript glue call these; its EM_JS_DEPS marks would name them,
# but Debian's emscripten predates those marks. In a file: a make rule cannot pass the
# dollar signs through.
set(KREL_WEB_LIBRARY_FUNCTIONS ${CMAKE_BINARY_DIR}/library-functions.json)
file(WRITE ${KREL_WEB_LIBRARY_FUNCTIONS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_target_properties(krel PROPERTIES SUFFIX .js
  LINK_DEPENDS "${KREL_WEB_DATA_STAMP};${CMAKE_CURRENT_LIST_DIR}/web/DynCall.js;${CMAKE_CURRENT_LIST_DIR}/web/asyncify-remove.txt")
target_link_options(krel PRIVATE
  @${KREL_WEB_DATA_FILES}
  # The loop sleeps through emscripten_sleep: the page's event loop runs between
  # frames, and the game's stack waits across it. Asyncify instruments every function
  # that might be on the stack at a sleep; the list names those that never can be (the
  # face's rasteriser, the mixer, the blitters, memory and strings, the renderer and
  # pads the page does not use; SDL_AtomicLock sleeps only when another thread holds
  # the lock, and the page has one thread), which takes a sixth off the wasm.
  -sASYNCIFY
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/web/asyncify-remove.txt
  # Smallest code at the link, where Asyncify's instrumentation is optimised.
  -Oz
  -sALLOW_MEMORY_GROWTH
  # The end of main ends the program, and the page hears of it (Module.onExit) to show
  # its end screen.
  -sEXIT_RUNTIME
  -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KREL_WEB_LIBRARY_FUNCTIONS}
  --js-library ${CMAKE_CURRENT_LIST_DIR}/web/DynCall.js
)

# The icons a home screen or an app list shows, drawn from dist/krel.svg at each size
# rather than one picture scaled: a phone's home screen (apple-touch-icon), the
# manifest's two sizes, and a maskable one whose face sits inside the middle four
# fifths a launcher may cut to a circle, on the icon's own green.
find_program(KREL_RSVG_CONVERT rsvg-convert REQUIRED)
set(KREL_WEB_ICON_DIR ${CMAKE_BINARY_DIR}/web-icons)
set(svg ${PROJECT_SOURCE_DIR}/dist/krel.svg)
set(KREL_WEB_ICONS)
set(draw)
foreach(icon apple-touch-icon:180 icon-192:192 icon-512:512)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 name)
  list(GET icon 1 side)
  list(APPEND KREL_WEB_ICONS ${KREL_WEB_ICON_DIR}/${name}.png)
  list(APPEND draw COMMAND ${KREL_RSVG_CONVERT} --width ${side} --height ${side}
    --output ${name}.png ${svg})
endforeach()
list(APPEND KREL_WEB_ICONS ${KREL_WEB_ICON_DIR}/icon-maskable-512.png)
list(APPEND draw COMMAND ${KREL_RSVG_CONVERT} --width 410 --height 410 --left 51 --top 51
  --page-width 512 --page-height 512 --background-color \#8CEB80
  --output icon-maskable-512.png ${svg})
file(MAKE_DIRECTORY ${KREL_WEB_ICON_DIR})
add_custom_command(OUTPUT ${KREL_WEB_ICONS}
  ${draw}
  DEPENDS ${svg}
  WORKING_DIRECTORY ${KREL_WEB_ICON_DIR}
  COMMENT "Drawing the page's icons from dist/krel.svg"
  VERBATIM)
add_custom_target(krel_web_icons DEPENDS ${KREL_WEB_ICONS})

# The release: the page at the zip's root with everything it loads beside it.
set(KREL_ZIP_NAME krel-${PROJECT_VERSION}-web)
set(KREL_ZIP ${CMAKE_BINARY_DIR}/${KREL_ZIP_NAME}.zip)
set(KREL_WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_target(krel_zip ALL
  COMMAND ${CMAKE_COMMAND}
    -DSITE=${KREL_WEB_SITE}
    -DGZ_DIR=${CMAKE_BINARY_DIR}/web-gz
    -DZIP=${KREL_ZIP}
    -DGAME_DIR=$<TARGET_FILE_DIR:krel>
    -DRULES_DIR=$<TARGET_FILE_DIR:krel_rules>
    -DPAGE=${PROJECT_SOURCE_DIR}/dist/web
    -DASSETS=${KREL_ASSET_DIR}
    -DICON=${PROJECT_SOURCE_DIR}/dist/krel.svg
    "-DICONS=${KREL_WEB_ICONS}"
    -DVERSION=${PROJECT_VERSION}
    -DFONT_LICENCE=${KREL_DEJAVU_COPYRIGHT}
    -DTHIRD_PARTY=${KREL_THIRD_PARTY}
    -P ${CMAKE_CURRENT_LIST_DIR}/WebZip.cmake
  BYPRODUCTS ${KREL_ZIP}
  COMMENT "Packing ${KREL_ZIP_NAME}.zip"
  VERBATIM)
add_dependencies(krel_zip krel krel_rules krel_web_icons)

if(KREL_BENCH)
  # The floor the page's CPU is measured against (bench/web.py): SDL alone, in a page
  # of its own beside the game's folder.
  set(KREL_WEB_BENCH_DIR ${CMAKE_BINARY_DIR}/bench-web)
  add_executable(bare_sdl ${PROJECT_SOURCE_DIR}/bench/web_bare_sdl.cpp)
  target_link_libraries(bare_sdl PRIVATE krel_sdl2)
  set_target_properties(bare_sdl PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KREL_WEB_BENCH_DIR})
  target_link_options(bare_sdl PRIVATE -sENVIRONMENT=web
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KREL_WEB_LIBRARY_FUNCTIONS}
    --js-library ${CMAKE_CURRENT_LIST_DIR}/web/DynCall.js)
  configure_file(${PROJECT_SOURCE_DIR}/bench/web_bare.html ${KREL_WEB_BENCH_DIR}/index.html COPYONLY)
endif()

if(KREL_TESTS)
  # The page in headless Chromium, one test per group of cases; the menu and the error
  # box are compared with the Linux game's.
  set(KREL_LINUX_GAME "" CACHE FILEPATH "The Linux game whose pictures the page must match")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  enable_testing()
  # The core path in the other engines players have, through their own drivers.
  foreach(group test_web.Page test_web.Viewports test_web.Offline test_web_load.Loading
                test_web_engines.Firefox test_web_engines.WebKit test_web_touch.Touch
                test_web_touch.Portrait test_web_editor.EditorPainting
                test_web_editor.EditorKeyboard test_web_editor.EditorPhone
                test_web_editor.EditorShippedLevels test_web_editor.EditorOffline
                test_web_editor.EditorRulesModule test_web_editor.EditorLayout
                test_web_keep.HandOff
                test_web_keep.Keep)
    string(REGEX REPLACE "^.*\\." "" name ${group})
    add_test(NAME web.${name}
      COMMAND ${Python3_EXECUTABLE} -m unittest -v ${group}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/e2e)
    set_tests_properties(web.${name} PROPERTIES
      ENVIRONMENT "KREL_WEB_SITE=${KREL_WEB_SITE};KREL_LINUX_BIN=${KREL_LINUX_GAME};KREL_E2E_OUT=${CMAKE_BINARY_DIR}/e2e-out"
      TIMEOUT 600
      LABELS web)
  endforeach()
  # The editor's level rules as the site ships them, in node: quick, and no browser.
  find_program(KREL_NODE NAMES node nodejs REQUIRED)
  add_test(NAME web.LevelRules
    COMMAND ${KREL_NODE} ${PROJECT_SOURCE_DIR}/tests/e2e/levelrules_node.js ${KREL_WEB_SITE}
      ${PROJECT_SOURCE_DIR}/levels ${KREL_RUN_DIR})
  set_tests_properties(web.LevelRules PROPERTIES TIMEOUT 120 LABELS web)
  # The zip free of what would make another build's differ (tests/package/test_repro.py).
  add_test(NAME web.ReproducibleZip
    COMMAND ${Python3_EXECUTABLE} -m unittest -v test_repro.ShippedZip
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/package)
  set_tests_properties(web.ReproducibleZip PROPERTIES
    ENVIRONMENT "KREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};KREL_VERSION=${PROJECT_VERSION};KREL_ZIP=${KREL_ZIP};KREL_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 120
    LABELS web)
endif()
