# One fuzz target's smoke run: from its seeds alone, in a folder emptied first, so the run
# takes the same ten seconds however many inputs earlier searches kept in work/.
# Called by CTest with -DFUZZER= -DSEEDS= -DRUN= -DARTIFACTS= -DSECONDS=.
file(REMOVE_RECURSE ${RUN})
file(MAKE_DIRECTORY ${RUN} ${ARTIFACTS})
execute_process(
  COMMAND ${FUZZER} -seed=1 -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=3072
          -print_final_stats=1 -artifact_prefix=${ARTIFACTS}/ ${RUN} ${SEEDS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with status ${status}: its input is in ${ARTIFACTS}")
endif()
