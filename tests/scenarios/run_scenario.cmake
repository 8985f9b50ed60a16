# Runs one scenario with a fresh data folder and compares its trace with the expected one.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${SIM} --data-dir ${WORK} --assets ${ASSETS} ${SCRIPT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 100)
if(NOT rc EQUAL 0)
  file(WRITE ${ACTUAL} "${out}")
  message(FATAL_ERROR "petek-sim exited with ${rc}\n${err}\noutput so far in ${ACTUAL}")
endif()
if(NOT EXISTS ${EXPECTED})
  file(WRITE ${ACTUAL} "${out}")
  message(FATAL_ERROR "no expected trace ${EXPECTED}; the actual one is ${ACTUAL}")
endif()
file(READ ${EXPECTED} want)
# Trailing spaces and the line ends of the expected file are not part of the trace.
string(REGEX REPLACE "[ \t]+\n" "\n" out "${out}")
string(REGEX REPLACE "\r\n" "\n" want "${want}")
if(NOT out STREQUAL want)
  file(WRITE ${ACTUAL} "${out}")
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE d)
  message(FATAL_ERROR "trace differs from ${EXPECTED}:\n${d}")
endif()
file(REMOVE_RECURSE ${WORK})
