# Builds every fuzz target as its own program, then empties the programs (they are only
# built, never run). Run by the fuzz_targets_build test entry with -P PX_BINARY_DIR=<build>.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PX_BINARY_DIR} --target fuzz_targets_alone
                        --parallel 2
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "fuzz targets built alone: the build failed (${_result})")
endif()
file(GLOB _programs LIST_DIRECTORIES false ${PX_BINARY_DIR}/*_alone)
foreach(_program ${_programs})
  file(WRITE ${_program} "")
endforeach()
