# Builds fuzz targets as programs of their own, then empties the programs (they are only
# built, never run). Run by the fuzz_targets_build test entry with -P
# PX_BINARY_DIR=<build> PX_SOURCE_DIR=<tree>.
#
# Only the targets a change can break are built: those whose source changed or that
# include a changed header, as tools/check_compile_alone.py chooses them (every target
# when there is no base to compare with, or with PX_FUZZ_ALONE_ALL set). A change in a
# library alone cannot leave one target unable to link while the others link: the
# replay program links every target against the same libraries.
set(_stems "")
if(DEFINED ENV{PX_FUZZ_ALONE_ALL})
  file(GLOB _sources ${PX_SOURCE_DIR}/tests/fuzz/*.cpp)
  foreach(_src ${_sources})
    get_filename_component(_stem ${_src} NAME_WE)
    list(APPEND _stems ${_stem})
  endforeach()
else()
  execute_process(COMMAND python3 ${PX_SOURCE_DIR}/tools/check_compile_alone.py ${PX_BINARY_DIR}
                          --root ${PX_SOURCE_DIR} --list
                  OUTPUT_VARIABLE _chosen RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "fuzz targets built alone: no list of changed files (${_result})")
  endif()
  string(REPLACE "\n" ";" _chosen "${_chosen}")
  foreach(_file ${_chosen})
    if(_file MATCHES "^tests/fuzz/([^/]+)\\.cpp$")
      list(APPEND _stems ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
if(NOT _stems)
  message(STATUS "fuzz targets built alone: none changed")
  return()
endif()
set(_targets "")
foreach(_stem ${_stems})
  list(APPEND _targets ${_stem}_alone)
endforeach()
list(LENGTH _targets _count)
message(STATUS "fuzz targets built alone: ${_count}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PX_BINARY_DIR} --target ${_targets}
                        --parallel 2
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "fuzz targets built alone: the build failed (${_result})")
endif()
foreach(_target ${_targets})
  if(EXISTS ${PX_BINARY_DIR}/${_target})
    file(WRITE ${PX_BINARY_DIR}/${_target} "")
  endif()
endforeach()
