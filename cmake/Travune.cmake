# The CPU time one test may use, all its threads together (tests/TestEnvironment.cpp
# ends a test past it, naming it): four times the most any test took on a quiet
# machine, measured with TRAVUNE_TEST_CPU_REPORT (README, Tests). CPU time does not
# grow when the machine is busy, so this limit holds on a loaded machine as on a
# quiet one.
set(TRAVUNE_TEST_CPU_SECONDS 240 CACHE STRING "CPU seconds one test may use")
# ctest's limits on the clock only end a process that is stuck without using CPU:
# each is its CPU budget at a tenth of a core.
set(TRAVUNE_TEST_WALL_FACTOR 10)
# A build whose tests run with TRAVUNE_TEST_TIME_SCALE set (scripts/sanitize.sh)
# gives ctest the same factor.
set(TRAVUNE_TEST_TIME_SCALE 1 CACHE STRING "Factor of ctest's limits for a slow build")

# In the fuzzing build the libraries carry the fuzzer's coverage for the fuzz
# targets; the tests' own code is no target of it, and without it the tests
# build about a fifth faster.
set(TRAVUNE_TEST_NO_COVERAGE "")
if(TRAVUNE_FUZZ)
  set(TRAVUNE_TEST_NO_COVERAGE -fno-sanitize=fuzzer-no-link)
endif()

# The tests' environment, set up before main (tests/TestEnvironment.cpp):
# compiled once for every test executable, whose objects all take it in.
function(travune_test_environment)
  add_library(travune_test_environment OBJECT ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  # The folders' paths reach the tests through the environment (TestSupport.h),
  # so that only this one source holds them: a path in every source's options
  # would keep another clone's build from finding any test in ccache.
  target_compile_definitions(travune_test_environment PRIVATE
    TRAVUNE_TEST_BIN_DIR="${TRAVUNE_BIN_DIR}" TRAVUNE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TRAVUNE_TEST_CPU_SECONDS=${TRAVUNE_TEST_CPU_SECONDS})
  target_include_directories(travune_test_environment PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(travune_test_environment PRIVATE GTest::gtest)
  target_compile_options(travune_test_environment PRIVATE -O0 ${TRAVUNE_TEST_NO_COVERAGE})
  set_target_properties(travune_test_environment PROPERTIES AUTOMOC OFF)
endfunction()

# travune_add_test(<name> SOURCES <files...> LIBS <targets...> [WHOLE_CPU_SECONDS <s>] [WHOLE_PARTS <n>])
# One executable per test group; window tests run on the offscreen platform.
# WHOLE_CPU_SECONDS: the CPU budget of the whole executable run in one process
# (four times its measured CPU time; default one test's budget).
# WHOLE_PARTS: the whole run in that many processes (<name>.partIofN.whole),
# each running its share of the tests one after another (gtest's shards):
# for an executable whose tests mostly wait on other processes, so that its
# whole run does not take a slow build's pass alone at the end.
function(travune_add_test name)
  cmake_parse_arguments(T "" "WHOLE_CPU_SECONDS;WHOLE_PARTS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_WHOLE_CPU_SECONDS)
    set(T_WHOLE_CPU_SECONDS ${TRAVUNE_TEST_CPU_SECONDS})
  endif()
  math(EXPR test_timeout "${TRAVUNE_TEST_CPU_SECONDS} * ${TRAVUNE_TEST_WALL_FACTOR} * ${TRAVUNE_TEST_TIME_SCALE}")
  math(EXPR whole_timeout "${T_WHOLE_CPU_SECONDS} * ${TRAVUNE_TEST_WALL_FACTOR} * ${TRAVUNE_TEST_TIME_SCALE}")
  # The environment comes from TestEnvironment.cpp: gtest_discover_tests splits a list
  # given as ENVIRONMENT, so only its first variable would reach the tests.
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} travune_test_environment GTest::gtest GTest::gmock
    GTest::gtest_main)
  # Test bodies are mostly framework boilerplate: unoptimised they build about twice as
  # fast, and the code under test keeps the libraries' optimisation.
  target_compile_options(${name} PRIVATE -O0 ${TRAVUNE_TEST_NO_COVERAGE})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Each discovered test is reported as skipped when it skips (the module gives
  # it SKIP_REGULAR_EXPRESSION "[  SKIPPED ]"); a test skips only for what a
  # machine may truly lack, never for a service the install script installs.
  # The whole executable below gets no such rule: one skip would hide the rest.
  # The list of tests is asked for when ctest starts: on a busy machine a large
  # sanitized executable needs more than the module's 5 s to start and answer.
  math(EXPR discovery_timeout "60 * ${TRAVUNE_TEST_TIME_SCALE}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${test_timeout})
  # The whole executable in one process as well, so that no test leans on
  # process-wide state an earlier one left behind.
  # The longest start first, so that it does not run alone at the end.
  if(T_WHOLE_PARTS GREATER 1)
    math(EXPR last "${T_WHOLE_PARTS} - 1")
    math(EXPR part_cost "${T_WHOLE_CPU_SECONDS} / ${T_WHOLE_PARTS}")
    foreach(index RANGE ${last})
      math(EXPR part "${index} + 1")
      set(whole ${name}.part${part}of${T_WHOLE_PARTS}.whole)
      add_test(NAME ${whole} COMMAND ${name})
      set_tests_properties(${whole} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${T_WHOLE_PARTS};GTEST_SHARD_INDEX=${index}"
        TIMEOUT ${whole_timeout} COST ${part_cost})
    endforeach()
  else()
    add_test(NAME ${name}.whole COMMAND ${name})
    set_tests_properties(${name}.whole PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${whole_timeout}
      COST ${T_WHOLE_CPU_SECONDS})
  endif()
endfunction()

# travune_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(travune_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# travune_autogen_follows_sources(<source dir>...)
# Ninja runs a target's moc step again only when a file named in the step's
# last depfile changes. A unit that the glob picks up on a re-configure (a
# merge bringing a new file pair) is in no such depfile, and the step's
# command line stays the same, so its moc output would be left out and the
# link would fail with "undefined reference to vtable". When a moc'ed
# target's source list differs from the one of the last configure, its
# mocs_compilation.cpp is removed, which makes Ninja run the step again.
function(travune_autogen_follows_sources)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(automoc ${target} AUTOMOC)
      if(NOT automoc)
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(autogenDir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogenDir)
        get_target_property(binaryDir ${target} BINARY_DIR)
        set(autogenDir ${binaryDir}/${target}_autogen)
      endif()
      set(listFile ${CMAKE_BINARY_DIR}/CMakeFiles/travune_moc_sources/${target}.txt)
      set(previous "")
      if(EXISTS ${listFile})
        file(READ ${listFile} previous)
      endif()
      if(NOT previous STREQUAL "${sources}")
        file(REMOVE ${autogenDir}/mocs_compilation.cpp)
        file(WRITE ${listFile} "${sources}")
      endif()
    endforeach()
  endforeach()
endfunction()
