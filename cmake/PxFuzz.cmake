# The fuzz targets of tests/fuzz: one .cpp per parser of outside input, each defining
# LLVMFuzzerTestOneInput. A target's name is its file name without ".cpp" and without a
# trailing "_fuzz" (fuzz_vsy_calc.cpp and settings_roundtrip_fuzz.cpp give fuzz_vsy_calc
# and settings_roundtrip); its seeds lie in tests/fuzz/corpus/<name>/ and the inputs of
# fixed faults in tests/fuzz/crashers/<name>/.
#
# PX_BUILD_FUZZERS builds each as a libFuzzer program named like its file (clang only;
# see tools/fuzz.sh). PX_FUZZ_REPLAY builds every target into fuzz_replay_tests, a GoogleTest
# program that feeds each one its corpus and crashers, so every test run checks them.
file(GLOB _px_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
set(_px_fuzz_libs pxfixture_reader pxkit_reader app_readers pyxantapi_kxfx pyxantapi_kxf pyxantapi_render pyxantapi_data pyxantapi_foundation fekit platform
    ${CGNS_LIBRARY} ${HDF5_C_LIBRARY_hdf5})  # the CGNS and HDF5 targets write their inputs
                                             # through the libraries themselves
# The application's command lines are fuzzed through the application library.
if(TARGET app)
  list(PREPEND _px_fuzz_libs app)
endif()

if(PX_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PX_BUILD_FUZZERS needs clang (libFuzzer)")
  endif()
  foreach(_src ${_px_fuzz_sources})
    get_filename_component(_name ${_src} NAME_WE)
    add_executable(${_name} ${_src})
    target_link_libraries(${_name} PRIVATE ${_px_fuzz_libs})
    target_compile_options(${_name} PRIVATE -O1 -g -fsanitize=fuzzer)
    target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()

if(PX_BUILD_TESTS AND PX_FUZZ_REPLAY AND _px_fuzz_sources)
  # Every target defines the same entry point: each is compiled through a small wrapper
  # that renames it (and drops the name again, so that the wrappers share unity batches
  # like any test source: file-local names must be unique across tests/fuzz), and a
  # generated table lists them for the replayer.
  set(_wrappers "")
  set(_declarations "")
  set(_rows "")
  foreach(_src ${_px_fuzz_sources})
    get_filename_component(_stem ${_src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" _name ${_stem})
    set(_wrapper ${CMAKE_BINARY_DIR}/fuzz_replay/${_stem}_replay.cpp)
    file(CONFIGURE OUTPUT ${_wrapper} CONTENT
         "#define LLVMFuzzerTestOneInput PxFuzzReplay_${_name}\n#include \"fuzz/${_stem}.cpp\"\n#undef LLVMFuzzerTestOneInput\n")
    list(APPEND _wrappers ${_wrapper})
    string(APPEND _declarations
           "extern \"C\" int PxFuzzReplay_${_name}(const uint8_t*, size_t);\n")
    string(APPEND _rows "    {\"${_name}\", PxFuzzReplay_${_name}},\n")
  endforeach()
  set(_table ${CMAKE_BINARY_DIR}/fuzz_replay/FuzzTargets.cpp)
  file(CONFIGURE OUTPUT ${_table} CONTENT
       "#include \"FuzzTargets.h\"\n\n${_declarations}\nconst std::vector<FuzzTarget>& FuzzTargets()\n{\n  static const std::vector<FuzzTarget> targets = {\n${_rows}  };\n  return targets;\n}\n")
  px_add_tests(fuzz_replay_tests tests/fuzz/replay ${_px_fuzz_libs})

  # The replay compiles the targets in unity batches, where one target may lean on what
  # another includes. Each is also built alone, as its own program with a main that feeds
  # it the files it is given, through the fuzz_targets_build entry: a target that does not
  # compile or link by itself fails the test run (only the targets a change can break:
  # cmake/PxFuzzAloneBuild.cmake). They are not part of the default build;
  # the entry builds them (in the checked build without precompiled headers, as the
  # libFuzzer build compiles them, with the same libraries).
  add_library(px_fuzz_alone_main OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/alone/FuzzAloneMain.cpp)
  set_target_properties(px_fuzz_alone_main PROPERTIES EXCLUDE_FROM_ALL ON UNITY_BUILD OFF)
  set(_alone "")
  foreach(_src ${_px_fuzz_sources})
    get_filename_component(_stem ${_src} NAME_WE)
    add_executable(${_stem}_alone EXCLUDE_FROM_ALL ${_src})
    set_target_properties(${_stem}_alone PROPERTIES UNITY_BUILD OFF)
    # Only whether they build counts: no optimisation and, in the checked build, no
    # sanitizer checks compiled in (the link still takes the sanitizers' runtime that the
    # libraries need).
    target_compile_options(${_stem}_alone PRIVATE -O0 $<$<CONFIG:Checked>:-g1 -fno-sanitize=all>)
    target_link_libraries(${_stem}_alone PRIVATE px_fuzz_alone_main ${_px_fuzz_libs})
    target_link_options(${_stem}_alone PRIVATE -Wl,--strip-all)
    list(APPEND _alone ${_stem}_alone)
  endforeach()
  add_custom_target(fuzz_targets_alone DEPENDS ${_alone})
  # Two jobs: the entry runs beside the other tests. Whether a target builds alone does not
  # depend on the configuration, so the entry runs once, with the source-tree checks.
  if(PX_HOUSE_RULES)
    # Once linked, each program is emptied: it is never run, and left whole the 84 of them
    # take gigabytes of every build folder. The empty file is newer than its inputs, so the
    # build tool links it again only when one of them changes.
    add_test(NAME fuzz_targets_build
             COMMAND ${CMAKE_COMMAND} -DPX_BINARY_DIR=${CMAKE_BINARY_DIR}
                     -DPX_SOURCE_DIR=${CMAKE_SOURCE_DIR}
                     -P ${CMAKE_SOURCE_DIR}/cmake/PxFuzzAloneBuild.cmake)
    set_tests_properties(fuzz_targets_build PROPERTIES PROCESSORS 2 TIMEOUT 1800 COST 2000)
  endif()
  target_sources(fuzz_replay_tests PRIVATE ${_wrappers} ${_table})
  target_include_directories(fuzz_replay_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/replay)
endif()
