# Runs a program and checks its exit status and that its standard output holds a text;
# with COPY_FROM and COPY_TO the input is first copied to the name the program is given:
#   cmake -DPROGRAM=... -DARGS="a;b" -DSTATUS=... -DTEXT=... [-DCOPY_FROM=... -DCOPY_TO=...]
#         -P RunExpectText.cmake
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PxSanitizerStatus.cmake)
if(DEFINED COPY_FROM)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${COPY_FROM} ${COPY_TO}
                  RESULT_VARIABLE _copied)
  if(NOT "${_copied}" STREQUAL "0")
    message(FATAL_ERROR "cannot copy ${COPY_FROM} to ${COPY_TO}")
  endif()
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                RESULT_VARIABLE _status)
if(DEFINED COPY_TO)
  file(REMOVE ${COPY_TO})
endif()
px_check_exit_status("${_status}" "${STATUS}" "${_out}${_err}")
string(FIND "${_out}" "${TEXT}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "the output does not hold \"${TEXT}\":\n${_out}${_err}")
endif()
