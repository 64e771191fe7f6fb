# Runs kxdbdump's kit dump of one input into a file and compares that file with the
# expected one; the input's folder reads as "%INPUT%" in both:
#   cmake -DPROGRAM=... -DCODE=... -DINPUT=... -DOUTPUT=... -DGOLDEN=... [-DARGS="--export"]
#         -P RunKitDump.cmake
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PxSanitizerStatus.cmake)
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${PROGRAM} --kit-dump ${CODE} ${INPUT} --output ${OUTPUT} ${ARGS}
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _status)
px_check_exit_status("${_status}" 0 "${_out}${_err}")
file(READ ${OUTPUT} _actual)
get_filename_component(_folder ${INPUT} DIRECTORY)
string(REPLACE "${_folder}" "%INPUT%" _actual "${_actual}")
file(READ ${GOLDEN} _expected)
if(NOT "${_actual}" STREQUAL "${_expected}")
  get_filename_component(_name ${GOLDEN} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual "${_actual}")
  message(FATAL_ERROR "dump differs from ${GOLDEN}; actual dump written to "
                      "${CMAKE_CURRENT_BINARY_DIR}/${_name}.actual")
endif()
