# Replays the soak script with the trace tool: it must get through every frame (the
# sanitizer build stops at the first fault it sees) and report the whole state.
# -DTRACE=... -DFRAMES=... -DSCRIPT=... -DACTUAL=...
execute_process(COMMAND ${TRACE} ${FRAMES} ${SCRIPT} OUTPUT_FILE ${ACTUAL} ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "particles-trace exited with ${status}:\n${errors}")
endif()
file(STRINGS ${ACTUAL} first LIMIT_COUNT 1)
if(NOT first STREQUAL "frames ${FRAMES}")
  message(FATAL_ERROR "the trace starts with \"${first}\", not \"frames ${FRAMES}\"; see ${ACTUAL}")
endif()
