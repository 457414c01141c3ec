# The asset maker, the level compiler and the window's icon of a cross build, built with
# the build machine's compiler from this same tree and run there: the game takes their
# pictures, sounds, levels and icon as they come.
include(ExternalProject)
set(KREL_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(krel_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${KREL_HOST_TOOLS_DIR}
  CMAKE_ARGS -DKREL_TOOLS_ONLY=ON -DKREL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KREL_HOST_TOOLS_DIR}/generated/WindowIcon.cpp)
set(KREL_ASSET_DIR ${KREL_HOST_TOOLS_DIR}/assets)
set(KREL_RUN_DIR ${KREL_HOST_TOOLS_DIR}/run)
set(KREL_WINDOW_ICON_SOURCE ${KREL_HOST_TOOLS_DIR}/generated/WindowIcon.cpp)
add_custom_target(krel_assets DEPENDS krel_host_tools)
add_custom_target(krel_levels DEPENDS krel_host_tools)
add_custom_target(krel_window_icon DEPENDS krel_host_tools)
