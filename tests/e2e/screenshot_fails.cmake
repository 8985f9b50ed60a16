# A screenshot that cannot be written makes the window's program end with a failure status,
# not 0: a script that asked for the picture must hear that it has none.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A file where the picture's folder should be: the folder cannot be made.
file(WRITE ${WORK}/taken "not a folder")
execute_process(
  COMMAND ${WITH_DISPLAY} ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
          ${PETEK} --data-dir ${WORK}/data --screenshot ${WORK}/taken/shot.png --after 0.2
          --quit-after 0.5
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0)
  message(FATAL_ERROR "petek exited 0 although its screenshot could not be written\n${err}")
endif()
if(NOT err MATCHES "cannot be written")
  message(FATAL_ERROR "no line says why the screenshot is missing:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
