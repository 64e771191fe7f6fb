# PX_SANITIZER_EXIT_STATUS: the exit status of a program of the checked build that a sanitizer
# stopped (tests/common/SanitizerStatus.h), for the build and for the scripts that check a
# program's exit status (cmake -P). px_check_exit_status(STATUS EXPECTED TEXT) ends such a
# script with an error when the status is not the expected one, naming a sanitizer finding
# as such; TEXT (the program's output) follows the message.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tests/common/SanitizerStatus.h _px_status_line
     REGEX "^#define PX_SANITIZER_EXIT_STATUS [0-9]+$")
string(REGEX REPLACE ".* " "" PX_SANITIZER_EXIT_STATUS "${_px_status_line}")
if(NOT PX_SANITIZER_EXIT_STATUS MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no PX_SANITIZER_EXIT_STATUS in tests/common/SanitizerStatus.h")
endif()

function(px_check_exit_status status expected text)
  if("${status}" STREQUAL "${expected}")
    return()
  endif()
  if("${status}" STREQUAL "${PX_SANITIZER_EXIT_STATUS}")
    message(FATAL_ERROR "exit status ${status}, expected ${expected}: the program ended on a "
                        "sanitizer finding (its report follows)\n${text}")
  endif()
  message(FATAL_ERROR "exit status ${status}, expected ${expected}\n${text}")
endfunction()
