# petek-sim on a data folder whose store file is damaged: the store moves it aside, and the
# line that says so reaches both the script's print-log and standard error.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/prefs.sqlite3 "not a database")
file(WRITE ${WORK}/script.sim "print-log\nprint-int IpucuMiktarim\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DBUS_SESSION_BUS_ADDRESS
          ${SIM_EMULATOR} ${SIM} --data-dir ${WORK} --assets ${ASSETS} ${WORK}/script.sim
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "petek-sim exited with ${rc}\n${err}")
endif()
foreach(stream out err)
  if(NOT "${${stream}}" MATCHES "moved aside as prefs\\.sqlite3\\.corrupt-")
    message(FATAL_ERROR "no moved-aside line in the ${stream} stream:\n${${stream}}")
  endif()
endforeach()
if(NOT out MATCHES "IpucuMiktarim=0")
  message(FATAL_ERROR "the fresh store is not empty:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
