# Runs a program on one input and compares its standard output and exit status with
# the expected ones:
#   cmake -DPROGRAM=... -DINPUT=... -DGOLDEN=... -DSTATUS=... [-DARGS="1;2"] -P RunGolden.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PxSanitizerStatus.cmake)
execute_process(COMMAND ${PROGRAM} ${INPUT} ${ARGS} OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                RESULT_VARIABLE _status)
file(READ ${GOLDEN} _expected)
px_check_exit_status("${_status}" "${STATUS}" "${_out}${_err}")
if(NOT "${_out}" STREQUAL "${_expected}")
  get_filename_component(_name ${GOLDEN} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual "${_out}")
  message(FATAL_ERROR "output differs from ${GOLDEN}; actual output written to "
                      "${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual")
endif()
