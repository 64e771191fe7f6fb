# Runs a program on one input and compares its standard output and exit status with
# the expected ones:
#   cmake -DPROGRAM=... -DINPUT=... -DGOLDEN=... -DSTATUS=... [-DARGS="1;2"] -P RunGolden.cmake
execute_process(COMMAND ${PROGRAM} ${INPUT} ${ARGS} OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                RESULT_VARIABLE _status)
file(READ ${GOLDEN} _expected)
if(NOT "${_status}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${_status}, expected ${STATUS}\n${_out}${_err}")
endif()
if(NOT "${_out}" STREQUAL "${_expected}")
  get_filename_component(_name ${GOLDEN} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual "${_out}")
  message(FATAL_ERROR "output differs from ${GOLDEN}; actual output written to "
                      "${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual")
endif()
