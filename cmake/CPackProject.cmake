# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's file and
# archive times come from the source (cpack's Debian generator takes
# SOURCE_DATE_EPOCH), so that two builds of one commit give the same .deb.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)
krel_source_date_epoch(${CPACK_KREL_SOURCE_DIR} krel_epoch)
set(ENV{SOURCE_DATE_EPOCH} ${krel_epoch})
