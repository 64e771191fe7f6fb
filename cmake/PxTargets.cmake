# Helpers that turn a layout folder into a target. Sources are found by glob so that
# adding a class family means adding its files only.

# px_add_library(name dir [RECURSE] [EXCLUDE folders...]): static library from every
# .cpp/.c in dir (and below it with RECURSE) but those under the EXCLUDE folders, which
# belong to a target of their own. Layers never collect each other's sources.
function(px_add_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _px "RECURSE" "" "EXCLUDE")
  set(_glob GLOB)
  if(_px_RECURSE)
    set(_glob GLOB_RECURSE)
  endif()
  file(${_glob} _srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  foreach(_ex ${_px_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${_ex}/")
  endforeach()
  if(NOT _srcs)
    # A library with no code yet still exists so that dependants can link it.
    set(_stub ${CMAKE_BINARY_DIR}/stub_${name}.cpp)
    file(WRITE ${_stub} "// empty library\n")
    set(_srcs ${_stub})
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  px_library_flags(${name})
endfunction()

# px_library_flags(name): the checked build's optimisation and debug level of a library's
# sources, the same for every library (see the build types in CMakeLists.txt). A fuzz
# build keeps -O1: there the libraries' speed is the number of inputs tried.
function(px_library_flags name)
  if(PX_BUILD_FUZZERS)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Checked>:-O1 -g1>)
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:Checked>:-O0 -g1>)
  endif()
endfunction()

# px_add_layer(layer deps...): the library layer pyxantapi/<layer> as target
# pyxantapi_<layer>, linking the layers it may use; its headers are found by name.
# Its tests, tests/pyxantapi/<layer>, become pyxantapi_<layer>_tests.
set(PX_LAYERS "" CACHE INTERNAL "")
function(px_add_layer layer)
  set(_t pyxantapi_${layer})
  px_add_library(${_t} pyxantapi/${layer})
  target_include_directories(${_t} PUBLIC ${CMAKE_SOURCE_DIR}/pyxantapi/${layer})
  target_link_libraries(${_t} PUBLIC platform)
  foreach(_dep ${ARGN})
    target_link_libraries(${_t} PUBLIC pyxantapi_${_dep})
  endforeach()
  set(PX_LAYERS ${PX_LAYERS} ${layer} CACHE INTERNAL "")
endfunction()

# px_sanitizer_defaults(target): the checked build's sanitizer defaults in a program the
# tests run (tests/common/SanitizerOptions.cpp): the leaks of the system libraries that the
# test programs know, and the exit status of a finding, which no refusal of ours shares.
function(px_sanitizer_defaults target)
  target_sources(${target} PRIVATE
                 $<$<CONFIG:Checked>:${CMAKE_SOURCE_DIR}/tests/common/SanitizerOptions.cpp>)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/PxSanitizerStatus.cmake)

# px_add_test_common(): what every test program shares, compiled once: tests/common (the
# sanitizer defaults, the source-tree lookup) and the precompiled header of GoogleTest and
# the standard library, which every test target reuses instead of precompiling its own.
function(px_add_test_common)
  file(GLOB _common CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/common/*.cpp)
  # An object library: the sanitizer defaults are found by the runtime, not referenced, and
  # would be dropped from a static archive.
  add_library(px_test_common OBJECT ${_common})
  px_test_flags(px_test_common)
  target_link_libraries(px_test_common PUBLIC GTest::gtest GTest::gmock)
  target_precompile_headers(px_test_common PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/PxTestPch.h)
  # The one place that knows the source folder at compile time, for a test program run by
  # hand; CTest passes it in the environment. Keeping it out of every other command line
  # lets a clone in another folder reuse the compiler cache.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/common/PxTestSourceDir.cpp PROPERTIES
    COMPILE_DEFINITIONS PX_SOURCE_DIR_AT_BUILD="${CMAKE_SOURCE_DIR}"
    SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The flags of test sources, identical on every test target so that they can share the
# precompiled header.
function(px_test_flags name)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # GoogleTest's assertion macros inside an unbraced if read as a dangling else. -fPIC on
  # every test source, programs included: Qt asks it of the sources that use it, and a
  # precompiled header serves only units compiled with the same code model. The optimised
  # build compiles the test sources themselves at -O0: the libraries they test keep -O2, and
  # GoogleTest's expanded assertions took g++ about twice as long at -O2 (about a third of a
  # cold CI run), while the suites check the libraries and not their own speed.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Checked>:-O0 -g1> $<$<CONFIG:Release>:-O0> -Wno-dangling-else -fPIC)
  # Test files name the source folder as PX_SOURCE_DIR (tests/common/PxTestPch.h).
  target_compile_definitions(${name} PRIVATE PX_SOURCE_DIR=PxTestSourceDir\(\))
  # clang stamps a precompiled header with the times of the headers it read, and ccache
  # takes such a header from its cache only without the stamps (in preprocessor mode it
  # never does): without them, a new build folder or a fresh clone reuses the cached
  # header and, since its bytes no longer follow the checkout's file times, every test
  # unit compiled with it. Ninja still makes the header again when a header changes.
  if(PX_TEST_CXX OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  if(PX_TEST_CXX)
    # Every test target at once, since they share one precompiled header. The build's
    # flags for its own compiler are kept, those the other one lacks ignored
    # (-Wno-subobject-linkage); CMake makes the header for the build's compiler as
    # cmake_pch.hxx.gch, which clang makes in its own form and finds by the same name.
    set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER
                 ${CMAKE_SOURCE_DIR}/tools/compiler_launcher.sh --compiler=${PX_TEST_CXX})
    target_compile_options(${name} PRIVATE -Wno-unknown-warning-option)
  endif()
endfunction()

# px_add_tests(name dir [SHARDS n] [BATCH n] libs... [EXCLUDE folders...]): one GoogleTest binary per
# library, registered with CTest. With SHARDS, the binary's cases are dealt out to n CTest
# entries name_0 .. name_<n-1> through GoogleTest's sharding variables, so that a long suite
# keeps several cores busy; every case still runs exactly once. BATCH sets the files per unity
# batch (else 48, where the libraries take 16): a test unit pays a fixed part per batch (the
# precompiled header, the shared test headers and every inline function it uses from the
# standard library and GoogleTest, compiled again in each unit); batches of 48 instead of 16
# took about a sixth less compile time in the kit's tests, and a quarter less in the fuzz
# replay (3 units instead of 7). Each shard runs in a working folder of its own. The
# property PX_CTEST_NAMES of the target lists its entries (px_tests_environment).
function(px_add_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _px "" "SHARDS;BATCH" "EXCLUDE")
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # EXCLUDE names folders under the tree whose sources belong to another target.
  foreach(_ex ${_px_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${_ex}/")
  endforeach()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  if(NOT _px_BATCH)
    set(_px_BATCH 48)
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${_px_BATCH})
  px_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM px_test_common)
  target_link_libraries(${name} PRIVATE px_test_common ${_px_UNPARSED_ARGUMENTS} GTest::gtest
                        GTest::gtest_main GTest::gmock)
  # Mesa pinned to its software rasteriser with a fixed thread count, so that GL tests
  # give the same pixels on every machine.
  set(_env "PX_SOURCE_DIR=${CMAKE_SOURCE_DIR};PX_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;LIBGL_ALWAYS_SOFTWARE=1;GALLIUM_DRIVER=llvmpipe;LP_NUM_THREADS=2")
  # One CTest entry per binary (or per shard): a process per test case would spend most of
  # the run starting sanitized processes. GoogleTest's own output lists every case.
  if(NOT _px_SHARDS OR _px_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testrun)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 1200)
    set_property(TARGET ${name} PROPERTY PX_CTEST_NAMES ${name})
  else()
    set(_names "")
    math(EXPR _last "${_px_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      set(_entry ${name}_${_i})
      set(_folder ${CMAKE_BINARY_DIR}/testrun/${_entry})
      file(MAKE_DIRECTORY ${_folder})
      add_test(NAME ${_entry} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${_folder})
      # A CI run starts from an empty cost record, where CTest would start the tests in
      # the order they are declared: the shards of the long suites go first, so that no
      # core waits on one long process at the end.
      set_tests_properties(${_entry} PROPERTIES TIMEOUT 1200 COST 1000 ENVIRONMENT
        "${_env};GTEST_TOTAL_SHARDS=${_px_SHARDS};GTEST_SHARD_INDEX=${_i}")
      list(APPEND _names ${_entry})
    endforeach()
    set_property(TARGET ${name} PROPERTY PX_CTEST_NAMES ${_names})
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testrun)
endfunction()

# px_tests_environment(name VAR=value...): more environment for every CTest entry of the
# test binary name (all its shards).
function(px_tests_environment name)
  get_property(_names TARGET ${name} PROPERTY PX_CTEST_NAMES)
  foreach(_entry ${_names})
    set_property(TEST ${_entry} APPEND PROPERTY ENVIRONMENT ${ARGN})
  endforeach()
endfunction()

# px_add_benchmarks(dir): one Google Benchmark program per .cpp in dir; built, not run by CI
# (which builds them with PX_BENCHMARKS_TIMED off, see CMakeLists.txt).
function(px_add_benchmarks dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # The benchmark library and the standard headers are precompiled once, by the first
  # program, and reused by the others. A reused precompiled header asks the same code model
  # of every unit: -fPIC on all of them, as Qt asks it of the programs that use it.
  set(_owner "")
  foreach(_src ${_srcs})
    get_filename_component(_n ${_src} NAME_WE)
    add_executable(bench_${_n} ${_src})
    target_compile_options(bench_${_n} PRIVATE -fPIC)
    if(NOT PX_BENCHMARKS_TIMED)
      target_compile_options(bench_${_n} PRIVATE -O0)
      set_target_properties(bench_${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                   ${CMAKE_BINARY_DIR}/benchmarks-untimed)
      # Untimed, their sources go to the test compiler like the test sources (px_test_flags):
      # at -O0 clang takes about half of g++'s time, and nothing of them is measured. Every
      # program at once, since they share one precompiled header. The benchmarks are
      # written for the compiler that times them: clang ignores its attributes (noipa) and
      # warns of captured constants that it would not need captured.
      if(PX_TEST_CXX)
        set_property(TARGET bench_${_n} PROPERTY CXX_COMPILER_LAUNCHER
                     ${CMAKE_SOURCE_DIR}/tools/compiler_launcher.sh --compiler=${PX_TEST_CXX})
        target_compile_options(bench_${_n} PRIVATE -Wno-unknown-warning-option
                                                   -Wno-unknown-attributes -Wno-unused-lambda-capture
                                                   "SHELL:-Xclang -fno-pch-timestamp")
      endif()
    endif()
    if(NOT _owner)
      set(_owner bench_${_n})
      target_precompile_headers(${_owner} PRIVATE ${CMAKE_SOURCE_DIR}/${dir}/BenchPch.h)
    else()
      target_precompile_headers(bench_${_n} REUSE_FROM ${_owner})
    endif()
    target_link_libraries(bench_${_n} PRIVATE pyxantapi fekit benchmark::benchmark benchmark::benchmark_main)
    # The readers' benchmarks reach the direct readers' library.
    if(TARGET app_readers)
      target_link_libraries(bench_${_n} PRIVATE app_readers)
    endif()
  endforeach()
endfunction()
