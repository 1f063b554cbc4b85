# hueloom_add_gtest(<name> SOURCES <files...> LIBS <targets...> [MAIN plain|core|gui|widgets|own] [SERIAL]
#                   [PROCESSORS <n>])
#   plain: GoogleTest's own main, no Qt application object
#   core:  a QCoreApplication exists while the tests run (event loops, timers, threads)
#   gui:   a QGuiApplication exists (GL contexts, images with fonts)
#   widgets: a QApplication exists (widget tests)
#   own:   the sources define main themselves
#   SERIAL: the tests never run beside others
#   PROCESSORS: how many of ctest's parallel slots one test takes (a test that
#     starts the program and draws with the software rasteriser needs more
#     than one to keep its waits honest under a parallel run)
# Every test carries the executable's name as its label: ctest -L <name>.
# Every test process (and the listing of its tests) gets an X server of its
# own (scripts/with-xvfb.sh): processes on one shared server take the
# keyboard focus from each other.
get_filename_component(HUELOOM_TEST_XVFB "${CMAKE_CURRENT_LIST_DIR}/../scripts/with-xvfb.sh" ABSOLUTE)
function(hueloom_add_gtest name)
  cmake_parse_arguments(T "SERIAL" "MAIN;PROCESSORS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN plain)
  endif()
  # A folder may give every test executable below it extra sources
  # (HUELOOM_TEST_COMMON_SOURCES), such as the library's lock-order guard.
  add_executable(${name} ${T_SOURCES} ${HUELOOM_TEST_COMMON_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} hueloom_warnings GTest::gtest GTest::gmock Qt5::Test)
  # The header-only checks every test may share (tests/common).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  if(T_MAIN STREQUAL "plain")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  elseif(T_MAIN STREQUAL "core")
    target_link_libraries(${name} PRIVATE HueloomTestMainCore)
  elseif(T_MAIN STREQUAL "gui")
    target_link_libraries(${name} PRIVATE HueloomTestMainGui)
  elseif(T_MAIN STREQUAL "own")
    # The sources bring their own main.
  elseif(T_MAIN STREQUAL "widgets")
    target_link_libraries(${name} PRIVATE HueloomTestMainWidgets)
  else()
    message(FATAL_ERROR "unknown test main ${T_MAIN}")
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${HUELOOM_TEST_XVFB}")
  # Discovery runs under ctest, not at build time.
  set(T_PROPERTIES TIMEOUT 300 LABELS ${name})
  if(T_SERIAL)
    list(APPEND T_PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_PROCESSORS)
    list(APPEND T_PROPERTIES PROCESSORS ${T_PROCESSORS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${T_PROPERTIES})
endfunction()

# hueloom_add_tests_subdirectory(<dir>): a folder of tests, left out when
# HUELOOM_BUILD_TESTS is off.
macro(hueloom_add_tests_subdirectory dir)
  if(HUELOOM_BUILD_TESTS)
    add_subdirectory(${dir})
  endif()
endmacro()

# hueloom_add_benchmarks_subdirectory(<dir>): a folder of benchmarks, left out
# when HUELOOM_BUILD_BENCHMARKS is off.
macro(hueloom_add_benchmarks_subdirectory dir)
  if(HUELOOM_BUILD_BENCHMARKS)
    add_subdirectory(${dir})
  endif()
endmacro()

# hueloom_find_peer(<name> <pkg-config module> <benchmark>): looks for a peer
# library of a benchmark; sets <name>_FOUND and PkgConfig::<name>, or says
# that the benchmark is not built.
macro(hueloom_find_peer name module benchmark)
  pkg_check_modules(${name} IMPORTED_TARGET ${module})
  if(NOT ${name}_FOUND)
    message(STATUS "${module} not found: ${benchmark} is not built")
  endif()
endmacro()

# hueloom_add_benchmark(<name> SOURCES <files...> LIBS <targets...>): built, never run by ctest.
function(hueloom_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} hueloom_warnings benchmark::benchmark benchmark::benchmark_main)
endfunction()
