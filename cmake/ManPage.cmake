# Renders one scdoc page with the sources' date (cmake/SourceDateEpoch.cmake), which scdoc
# takes from SOURCE_DATE_EPOCH, and compresses it without a name or time in the gzip header.
# Usage: cmake -DSCDOC=... -DGZIP=... -DINPUT=page.scd -DOUTPUT=page -DDATE_FILE=... -P ManPage.cmake
file(STRINGS ${DATE_FILE} epoch LIMIT_COUNT 1)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${INPUT}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -f -k ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
