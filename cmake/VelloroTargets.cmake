# velloro_library(NAME <name> [DEPS <targets>...])
#   One static library from the *.cpp of the calling folder (not its tests/ or bench/).
#   DEPS: exactly the folders cmake/layers.txt allows this one (the layers test compares them).
#   Headers: the folder's *.h, each compiled alone by the build (velloro_verify_headers).
#   Tests: tests/test_*.cpp need no display and are run case by case;
#          tests/gui_test_*.cpp run in one program under a private Xvfb server;
#          tests/support_*.cpp are the folder's test helpers, built as velloro_<name>_test_support, which
#          the tests of folders above may name in TEST_DEPS.
#          Names: tests/test_<Topic>.cpp, tests/gui_test_<Topic>.cpp, and a helper as the pair
#          tests/<Topic>TestSupport.h and tests/support_<Topic>Test.cpp (CamelCase topics).
#          Places of the tree, the build and the program come from testsupport/BuildPlaces.h, not from
#          compile definitions: a path on a compile line makes every clone compile that source anew.
#   Benchmarks: bench/bench_<Topic>.cpp, built as <name>_bench (not run by ctest).
set(VELLORO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
set(VELLORO_XVFB ${CMAKE_CURRENT_LIST_DIR}/../scripts/with-xvfb.sh)
# The window managers the tests that start the real program also run under (scripts/with-wm.sh).
set(VELLORO_TEST_WMS openbox icewm)
set(VELLORO_WITH_WM ${CMAKE_CURRENT_LIST_DIR}/../scripts/with-wm.sh)

# velloro_verify_headers(<target> PUBLIC|INTERFACE <headers>...)
#   Declares the headers as the target's header set, and the build compiles each of them alone: one
#   file per header that includes only it, without the precompiled header, with the target's usage
#   requirements and its own compile options (the warnings). A header that does not include what it
#   uses fails the build (the top-level velloro_headers_alone target puts the checks into "all").
function(velloro_verify_headers target scope)
  if(NOT ARGN)
    return()
  endif()
  target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARGN})
  set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
  # CMake makes the checking target when it writes the build files, in this folder, and it takes the
  # folder's compile options then: the target's own ones are given to the folder once all its targets
  # exist, so that they reach that target alone.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _velloro_header_check_options [[${target}]])")
endfunction()

function(_velloro_header_check_options target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    set_property(DIRECTORY APPEND PROPERTY COMPILE_OPTIONS ${options})
  endif()
endfunction()

function(velloro_library)
  cmake_parse_arguments(VL "" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  set(lib velloro_${VL_NAME})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC velloro_common ${VL_DEPS})
    target_compile_options(${lib} PRIVATE ${VELLORO_WARNINGS})
    target_precompile_headers(${lib} REUSE_FROM velloro_pch)
    set(scope PUBLIC)
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE velloro_common ${VL_DEPS})
    set(scope INTERFACE)
  endif()
  velloro_verify_headers(${lib} ${scope} ${headers})

  if(VELLORO_BUILD_TESTS)
    file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
    file(GLOB gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gui_test_*.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support_*.cpp)
    set(support)
    if(helpers)
      set(support ${lib}_test_support)
      add_library(${support} STATIC ${helpers})
      target_link_libraries(${support} PUBLIC ${lib} ${VL_TEST_DEPS} velloro_testsupport GTest::gtest GTest::gmock)
      target_compile_options(${support} PRIVATE ${VELLORO_WARNINGS})
      target_precompile_headers(${support} REUSE_FROM velloro_pch)
    endif()
    if(unit)
      add_executable(${VL_NAME}_tests ${unit})
      target_link_libraries(${VL_NAME}_tests PRIVATE ${lib} ${support} ${VL_TEST_DEPS} velloro_testsupport GTest::gtest GTest::gmock velloro_test_main)
      target_compile_options(${VL_NAME}_tests PRIVATE ${VELLORO_WARNINGS})
      target_precompile_headers(${VL_NAME}_tests REUSE_FROM velloro_pch)
      # One run of the whole program: starting it costs more than most of its cases.
      add_test(NAME ${VL_NAME}_tests COMMAND ${VL_NAME}_tests)
      set_tests_properties(${VL_NAME}_tests PROPERTIES LABELS unit TIMEOUT 600 COST 400)
    endif()
    if(gui)
      add_executable(${VL_NAME}_gui_tests ${gui})
      target_link_libraries(${VL_NAME}_gui_tests PRIVATE ${lib} ${support} ${VL_TEST_DEPS} velloro_testsupport GTest::gtest GTest::gmock velloro_gui_test_main)
      target_compile_options(${VL_NAME}_gui_tests PRIVATE ${VELLORO_WARNINGS})
      target_precompile_headers(${VL_NAME}_gui_tests REUSE_FROM velloro_pch)
      add_test(NAME ${VL_NAME}_gui_tests COMMAND ${VELLORO_XVFB} $<TARGET_FILE:${VL_NAME}_gui_tests>)
      # Window tests start first (a higher cost), so that the long ones do not run alone at the end.
      set_tests_properties(${VL_NAME}_gui_tests PROPERTIES LABELS gui TIMEOUT 1800 COST 500)
    endif()
  endif()

  if(VELLORO_BUILD_BENCHMARKS AND benchmark_FOUND)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/bench_*.cpp)
    if(benches)
      # Test helpers of other folders exist only in a build with tests: a benchmark links those there are.
      set(bench_deps)
      foreach(dep ${VL_TEST_DEPS})
        if(TARGET ${dep} OR NOT dep MATCHES "_test_support$")
          list(APPEND bench_deps ${dep})
        endif()
      endforeach()
      add_executable(${VL_NAME}_bench ${benches})
      target_link_libraries(${VL_NAME}_bench PRIVATE ${lib} ${bench_deps} velloro_testsupport benchmark::benchmark_main)
      target_precompile_headers(${VL_NAME}_bench REUSE_FROM velloro_pch)
    endif()
  endif()
endfunction()

# velloro_fuzz_program(<name> SOURCES <files>... LIBS <targets>...)
#   A libFuzzer program, built only with VELLORO_FUZZ=ON and clang (scripts/run-fuzz.sh builds them in
#   their own tree with the sanitizers and runs them). The entry points live in the folder's tests/
#   support files, so that the test suite runs them too (a short run over the seed corpus).
function(velloro_fuzz_program name)
  if(NOT VELLORO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(VF "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${VF_SOURCES})
  target_link_libraries(${name} PRIVATE ${VF_LIBS} velloro_testsupport)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
