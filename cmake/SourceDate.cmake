# The time every release artifact is stamped with, the same for every build of one
# commit so that the same source gives the same bytes: SOURCE_DATE_EPOCH when the
# environment sets it (the convention of reproducible builds), else the commit's time,
# else (a tree without git) the time CHANGELOG.md was last changed. Seconds since 1970.
function(krel_source_date_epoch source_dir out)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${source_dir}/CHANGELOG.md epoch "%s" UTC)
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
