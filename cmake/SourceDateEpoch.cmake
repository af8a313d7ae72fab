# Writes the date of the sources, in seconds since 1970, to OUTPUT (only when it changed, so that
# what depends on it is rebuilt only then): SOURCE_DATE_EPOCH when the build is given one, else
# the time of the last commit, else the first release's date (a tree without its history).
# The manual pages and the package carry this date, never the time of the build, so that two
# builds of one commit are the same bytes.
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P SourceDateEpoch.cmake
set(fallback 1797897600)  # 2026-12-22, the first release
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  find_program(git git)
  if(git)
    execute_process(COMMAND ${git} -C ${SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
      set(epoch "")
    endif()
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  set(epoch ${fallback})
endif()
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL "${epoch}\n")
  file(WRITE ${OUTPUT} "${epoch}\n")
endif()
