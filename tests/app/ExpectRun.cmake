# Runs one `drovix` command line and checks its exit status and output.
#   -DCOMMAND=PROGRAM  the program
#   -DARGS="a|b|c"     its arguments, joined by "|"
#   -DEXIT=N           the exit status it must end with
#   -DSTDOUT=REGEX     a pattern its standard output must match (optional)
#   -DSTDOUT_NOT=REGEX a pattern its standard output must not match (optional)
#   -DFRESH_DIR=PATH   a folder emptied first (a store the run must start without)
if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${COMMAND} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${status}" STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit ${status}, wanted ${EXIT}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "stdout does not match '${STDOUT}':\n${out}\nstderr: ${err}")
endif()
if(DEFINED STDOUT_NOT AND out MATCHES "${STDOUT_NOT}")
  message(FATAL_ERROR "stdout matches '${STDOUT_NOT}':\n${out}")
endif()
