# Shared compile settings and the helpers every subsystem folder uses.
include_guard(GLOBAL)

add_library(kvr_options INTERFACE)
# Declarations such as the catalogue descriptors are aggregates that name
# only the members they set: the others keep their defaults on purpose.
target_compile_options(kvr_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(kvr_options INTERFACE ${PROJECT_SOURCE_DIR})
# The program is threaded: every source compiles with -pthread (some
# libraries' packages bring it anyway), so all share its definitions.
target_compile_options(kvr_options INTERFACE -pthread)
target_link_options(kvr_options INTERFACE -pthread)
# GCC 12 at -O2 and above reports the copies inside std::string's own
# replace and move (a one-character literal assigned, a literal prepended to a
# temporary, a list of joined strings) with sizes past the address space or
# past the short-string buffer: its known false positive (GCC bug 105329), as
# -Wrestrict, and with that one off as -Wstringop-overflow, -Warray-bounds or
# -Wstringop-overread on the same copy. Every such report in this code base
# is of that kind, at char_traits.h's copies. GCC 12 builds leave -Wrestrict
# out, and the optimised ones the other three as well; the sanitizer builds
# keep those (they report none of these there), and their address sanitizer
# catches a real overflow or overlap at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kvr_options INTERFACE -Wno-restrict)
  if(NOT KVR_SANITIZE AND NOT KVR_TSAN)
    target_compile_options(kvr_options INTERFACE -Wno-stringop-overflow -Wno-array-bounds -Wno-stringop-overread)
  endif()
endif()
# Warnings as errors: scripts/test builds so (KVR_WERROR=ON), so that no
# change lands with a warning; a plain build only reports them.
option(KVR_WERROR "Treat compiler warnings as errors" OFF)
if(KVR_WERROR)
  target_compile_options(kvr_options INTERFACE -Werror)
endif()

if(KVR_SANITIZE)
  target_compile_options(kvr_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kvr_options INTERFACE -fsanitize=address,undefined)
endif()
if(KVR_TSAN)
  target_compile_options(kvr_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kvr_options INTERFACE -fsanitize=thread)
endif()
# The fuzz build (clang; scripts/fuzz): every library instrumented for
# libFuzzer, with the address and undefined-behaviour sanitizers.
if(KVR_FUZZ)
  target_compile_options(kvr_options INTERFACE -O1 -g
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kvr_options INTERFACE -fsanitize=address,undefined)
endif()

# Precompiled headers of the test programs of several sources: GoogleTest,
# GoogleMock and the standard headers most tests include, parsed once per
# program instead of once per source (a tenth of those programs' compile
# time). Each program makes its own: the test programs compile with four
# different sets of definitions, which decide whether one can be reused.
# Off by default under a compiler launcher: ccache does not cache a
# compilation that uses one unless its sloppiness allows it.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(kvr_test_pch_default OFF)
else()
  set(kvr_test_pch_default ON)
endif()
option(KVR_TEST_PCH "Precompiled headers for the test programs" ${kvr_test_pch_default})
set(KVR_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <chrono> <cstdint> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <thread>
  <vector>)

# Precompiled standard headers of the libraries (the release preset, which
# scripts/run builds): the standard headers nearly every source includes,
# parsed once per build instead of once per source (a sixth of the
# libraries' compile time). Standard headers only, so that a source's own
# names cannot meet a project declaration it does not include; the builds
# without them (asan, tsan, fuzz) still find a missing include.
option(KVR_PCH "Precompiled standard headers for the libraries" OFF)
set(KVR_PCH_HEADERS <algorithm> <array> <cctype> <charconv> <chrono> <cmath> <cstdint> <cstdio> <cstdlib>
  <cstring> <ctime> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)

if(KVR_BUILD_TESTS)
  enable_testing()
  # The tests' times of a whole run (tests/ctest-costs.txt, CTest's own
  # format), for CTest to start the longest first in a tree that has no
  # times of its own yet (a fresh clone), so that a run does not end on one
  # long test left alone. CTest keeps the times of each run after that.
  if(NOT EXISTS ${PROJECT_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
    configure_file(${PROJECT_SOURCE_DIR}/tests/ctest-costs.txt
                   ${PROJECT_BINARY_DIR}/Testing/Temporary/CTestCostData.txt COPYONLY)
  endif()
  find_package(GTest REQUIRED)
  # The main of the programs that hold the tests of several sources.
  add_library(kvr_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/TestGroupMain.cpp)
  target_link_libraries(kvr_test_main PUBLIC kvr_options GTest::gtest)
endif()
if(KVR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Every target of the project is recorded by kind, so that the layers test
# can read which library each file belongs to and what it links
# (kvr_write_target_manifest, at the end of the root CMakeLists.txt).
function(kvr_record_target name kind)
  set_property(GLOBAL APPEND PROPERTY KVR_TARGETS "${kind}:${name}")
endfunction()

# kvr_add_library(<name> SOURCES ... [LIBS ...])
#   A library of one layer (core/README.md); links kvr_options so every target
#   shares the flags. Headers may be listed with the sources.
function(kvr_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC kvr_options ${ARG_LIBS})
  kvr_record_target(${name} library)
endfunction()

# kvr_folder_sources(<var>)
#   Every source and header of the calling folder that belongs to its
#   library: tests, fuzz targets, browser flows' hooks and test support stay
#   out.
#   A library folder takes what is in it; no file is listed by name.
function(kvr_folder_sources var)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER files EXCLUDE REGEX "_(test|fuzz|e2e|e2e_main|bench)\\.cpp$")
  list(FILTER files EXCLUDE REGEX "(Test[A-Za-z]*|_test[A-Za-z]*)\\.h$")
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# kvr_add_program(<name> SOURCES ... [LIBS ...])
#   A program: the product on top of every layer, or a stand-in.
function(kvr_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kvr_options ${ARG_LIBS})
  kvr_record_target(${name} program)
endfunction()

# kvr_add_fuzz(<name> SOURCES ... [LIBS ...])
#   A libFuzzer target, built only in the fuzz build (KVR_FUZZ, clang).
function(kvr_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KVR_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kvr_options ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  kvr_record_target(${name} test)
endfunction()

# The targets a target links, directly or through others (names as linked).
function(kvr_link_closure target var)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(l IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "[$<>]")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${var} ${seen} PARENT_SCOPE)
endfunction()

# With KVR_PCH, every library of the project takes the precompiled standard
# headers (called once, after every folder). A precompiled header serves only
# compilations with its definitions, and POCO's (which every library on it
# takes) change what the C library's headers declare: the libraries on POCO
# share the one of the first of them, the others that of the first library.
# GCC says so (-Winvalid-pch) where one is refused, and reads the headers.
function(kvr_apply_library_pch)
  if(NOT KVR_PCH)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY KVR_TARGETS)
  set(maker_plain "")
  set(maker_poco "")
  foreach(entry IN LISTS targets)
    if(NOT entry MATCHES "^library:(.+)$")
      continue()
    endif()
    set(lib ${CMAKE_MATCH_1})
    kvr_link_closure(${lib} closure)
    set(group plain)
    foreach(t IN LISTS closure)
      if(t MATCHES "^Poco::")
        set(group poco)
        break()
      endif()
    endforeach()
    if(maker_${group})
      target_precompile_headers(${lib} REUSE_FROM ${maker_${group}})
    else()
      target_precompile_headers(${lib} PRIVATE ${KVR_PCH_HEADERS})
      set(maker_${group} ${lib})
    endif()
  endforeach()
endfunction()

# With KVR_UNITY, every library compiles its sources in batches of
# KVR_UNITY_BATCH, one compilation each: the headers every form includes are
# parsed, and the templates they share instantiated and optimised, once per
# batch instead of once per source (the programs scripts/run builds in about
# a third less compile time: docs/building.md). The sources of
# cmake/KvrUnityApart.cmake compile on their own. The builds that run the unit tests (asan) keep one compilation
# per source, so a source that does not include what it uses still fails.
include(${CMAKE_CURRENT_LIST_DIR}/KvrUnityApart.cmake)
option(KVR_UNITY "Compile each library's sources in batches (unity build)" OFF)
set(KVR_UNITY_BATCH 16 CACHE STRING "Sources per batch of a unity build")
function(kvr_apply_library_unity)
  if(NOT KVR_UNITY)
    return()
  endif()
  set(apart "")
  foreach(rel IN LISTS KVR_UNITY_APART)
    list(APPEND apart ${PROJECT_SOURCE_DIR}/${rel})
  endforeach()
  set(found "")
  get_property(targets GLOBAL PROPERTY KVR_TARGETS)
  foreach(entry IN LISTS targets)
    if(NOT entry MATCHES "^library:(.+)$")
      continue()
    endif()
    set(lib ${CMAKE_MATCH_1})
    set_target_properties(${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KVR_UNITY_BATCH})
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    foreach(src IN LISTS sources)
      if(NOT IS_ABSOLUTE "${src}")
        set(src ${dir}/${src})
      endif()
      if(src IN_LIST apart)
        set_source_files_properties(${src} TARGET_DIRECTORY ${lib} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        list(APPEND found ${src})
      endif()
    endforeach()
  endforeach()
  foreach(src IN LISTS apart)
    if(NOT src IN_LIST found)
      message(FATAL_ERROR "cmake/KvrUnityApart.cmake lists ${src}, which no library compiles")
    endif()
  endforeach()
endfunction()

# GCC 12 at -O1 (the sanitizer builds) reports std::function members of
# std::regex's automaton as maybe used uninitialized when a state is moved:
# inside libstdc++, a known false positive (GCC bug 105562). The sources that
# include <regex> compile there without that warning; every other source,
# and the release build, keep it.
function(kvr_exempt_regex_sources)
  if(NOT (KVR_SANITIZE OR KVR_TSAN) OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(targets GLOBAL PROPERTY KVR_TARGETS)
  foreach(entry IN LISTS targets)
    string(REGEX REPLACE "^[^:]+:" "" t "${entry}")
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${src}")
        set(src "${dir}/${src}")
      endif()
      if(NOT EXISTS "${src}")
        continue()
      endif()
      file(STRINGS "${src}" uses REGEX "^#include <regex>" LIMIT_COUNT 1)
      if(uses)
        set_source_files_properties("${src}" TARGET_DIRECTORY ${t}
          PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
      endif()
    endforeach()
  endforeach()
endfunction()

# What every target takes once all are defined (the root CMakeLists.txt calls
# it after the last folder).
function(kvr_finish_targets)
  kvr_apply_library_unity()
  kvr_apply_library_pch()
  kvr_exempt_regex_sources()
endfunction()

# Writes <build>/kvr_targets.txt: one line per recorded target, tab-separated:
# kind, name, source folder, sources and linked libraries (";"-lists).
function(kvr_write_target_manifest)
  get_property(targets GLOBAL PROPERTY KVR_TARGETS)
  set(content "")
  foreach(entry IN LISTS targets)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 kind)
    list(GET parts 1 t)
    string(APPEND content "${kind}\t${t}\t$<TARGET_PROPERTY:${t},SOURCE_DIR>\t"
      "$<TARGET_PROPERTY:${t},SOURCES>\t$<TARGET_PROPERTY:${t},LINK_LIBRARIES>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/kvr_targets.txt CONTENT "${content}")
endfunction()

# Registers one CTest test running `command`, and with `mariadb` a second one
# of the same program on the test MariaDB server: its name has "_mariadb"
# before the final "_test", KVR_TEST_PROVIDER=MYSQL and the label "mariadb".
function(kvr_register_test name mariadb labels env)
  set(env "KVR_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "KVR_BINARY_DIR=${PROJECT_BINARY_DIR}"
          "KVR_REFERENCE_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures/cfdi-reference" ${env})
  set(runs "${name}")
  if(mariadb)
    string(REGEX REPLACE "_test$" "_mariadb_test" mname "${name}")
    if(mname STREQUAL name)
      set(mname "${name}_mariadb")
    endif()
    list(APPEND runs "${mname}")
  endif()
  foreach(run IN LISTS runs)
    add_test(NAME ${run} COMMAND ${ARGN})
    set(run_env ${env})
    set(run_labels ${labels})
    if(NOT run STREQUAL name)
      list(APPEND run_env "KVR_TEST_PROVIDER=MYSQL")
      list(APPEND run_labels mariadb)
    endif()
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${run_env}" WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(run_labels)
      set_tests_properties(${run} PROPERTIES LABELS "${run_labels}")
    endif()
  endforeach()
endfunction()

# kvr_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [MARIADB])
#   One GoogleTest program, registered with CTest. Label "concurrency" marks
#   the tests that the thread-sanitizer build runs; in that build no other
#   test is even compiled. MARIADB registers the same program a second time
#   on the test MariaDB server started by scripts/test (label "mariadb").
function(kvr_add_test name)
  cmake_parse_arguments(ARG "MARIADB" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT KVR_BUILD_TESTS)
    return()
  endif()
  if(KVR_TSAN AND NOT "concurrency" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kvr_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  kvr_record_target(${name} test)
  kvr_register_test(${name} "${ARG_MARIADB}" "${ARG_LABELS}" "${ARG_ENV}" ${name})
endfunction()

# kvr_add_test_group(<program> TESTS <name>[=<source>] ... [LIBS ...] [LABELS ...]
#                    [ENV ...] [MARIADB <name> ...])
#   The tests of several sources of one library in one program (one link
#   instead of many). Each source stays a CTest test of its own, named as
#   given (the source <name>.cpp unless named after "="), running only the
#   tests that source defines; the names after MARIADB also run on the test
#   MariaDB server. Not for the "concurrency" label (the thread-sanitizer
#   build keeps those programs apart).
function(kvr_add_test_group program)
  cmake_parse_arguments(ARG "" "" "TESTS;LIBS;LABELS;ENV;MARIADB" ${ARGN})
  if(NOT KVR_BUILD_TESTS OR KVR_TSAN)
    return()
  endif()
  set(sources "")
  set(names "")
  foreach(item IN LISTS ARG_TESTS)
    if(item MATCHES "^([^=]+)=(.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
      list(APPEND sources "${CMAKE_MATCH_2}")
    else()
      list(APPEND names "${item}")
      list(APPEND sources "${item}.cpp")
    endif()
  endforeach()
  foreach(m IN LISTS ARG_MARIADB)
    if(NOT m IN_LIST names)
      message(FATAL_ERROR "kvr_add_test_group(${program}): MARIADB names ${m}, which is not among its TESTS")
    endif()
  endforeach()
  add_executable(${program} ${sources})
  target_link_libraries(${program} PRIVATE kvr_options ${ARG_LIBS} GTest::gtest GTest::gmock kvr_test_main)
  list(LENGTH sources count)
  if(KVR_TEST_PCH AND count GREATER_EQUAL 4)  # below, making it costs what it saves
    target_precompile_headers(${program} PRIVATE ${KVR_TEST_PCH_HEADERS})
  endif()
  kvr_record_target(${program} test)
  foreach(name source IN ZIP_LISTS names sources)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    set(mariadb FALSE)
    if(name IN_LIST ARG_MARIADB)
      set(mariadb TRUE)
    endif()
    kvr_register_test(${name} ${mariadb} "${ARG_LABELS}" "${ARG_ENV}" ${program} --kvr_source=${rel})
  endforeach()
endfunction()

# kvr_add_browser_test(<name> SERVER <target> SOURCES ... SCRIPT <file.cjs>
#                      [LIBS ...] [DEPENDS ...] [ENV ...])
#   A test server program <target> and the playwright-core script that drives
#   it in Debian's chromium (label "e2e"). Left out of the thread-sanitizer
#   build, and with a warning when node is missing.
# kvr_add_browser_test(<name> FLOW <option>... [SOURCES <hook>...] SCRIPT <file.cjs> [ENV ...])
#   The script on the browser flows' one test server (kvr_flow_server, made in
#   tests/e2e), started with the flow's options (tests/e2e/FlowServer.h);
#   SOURCES are the flow's hooks, built into that server.
function(kvr_add_browser_test name)
  cmake_parse_arguments(ARG "" "SERVER;SCRIPT" "SOURCES;LIBS;DEPENDS;ENV;FLOW" ${ARGN})
  if(NOT KVR_BUILD_TESTS OR KVR_TSAN)
    return()
  endif()
  if(ARG_FLOW)
    foreach(source IN LISTS ARG_SOURCES)
      set_property(GLOBAL APPEND PROPERTY KVR_FLOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endforeach()
    list(JOIN ARG_FLOW " " flow)
    set(ARG_SERVER kvr_flow_server)
    list(APPEND ARG_ENV "KVR_FLOW=${flow}")
  # A further script on a server made already names SERVER, SCRIPT and its ENV.
  elseif(NOT TARGET ${ARG_SERVER})
    add_executable(${ARG_SERVER} ${ARG_SOURCES})
    target_link_libraries(${ARG_SERVER} PRIVATE kvr_options ${ARG_LIBS})
    kvr_record_target(${ARG_SERVER} test)
    add_dependencies(${ARG_SERVER} kvr_web_assets ${ARG_DEPENDS})
  endif()
  find_program(NODE node)
  if(NOT NODE)
    message(WARNING "node not found: browser test ${name} left out")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${NODE} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT})
  set(env "KVR_SERVER=$<TARGET_FILE:${ARG_SERVER}>" "KVR_WWW=${KVR_WWW_DIR}" "KVR_WEB_DIR=${PROJECT_SOURCE_DIR}/web"
          "KVR_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/artifacts" "ASAN_OPTIONS=detect_leaks=1" ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 180 ENVIRONMENT "${env}")
endfunction()

# kvr_add_bench(<name> SOURCES ... [LIBS ...])
#   A Google Benchmark program; sources live in bench/. Built only with
#   KVR_BUILD_BENCH (the release preset), run by scripts/bench.
function(kvr_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KVR_BUILD_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kvr_options ${ARG_LIBS} benchmark::benchmark)
  kvr_record_target(${name} test)
  set_property(GLOBAL APPEND PROPERTY KVR_BENCHES ${name})
endfunction()
