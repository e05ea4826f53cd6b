# Runs the layers checker over the example tree, which holds one fault of each kind, and compares its
# report with the expected one: the checker must find every fault and nothing else.
execute_process(COMMAND ${LAYERS} ${EXAMPLE} ${EXAMPLE}/layers.txt RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(READ ${EXAMPLE}/expected.txt expected)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the checker should fail on the example tree, but exited with ${status}\n${report}${errors}")
endif()
if(NOT report STREQUAL expected)
  message(FATAL_ERROR "the checker reported\n${report}\ninstead of\n${expected}")
endif()
