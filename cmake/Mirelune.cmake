# Common settings of every target of the project.
#
# Narrow string literals are Shift-JIS (code page 932) bytes, exactly what the
# system stores and compares; sources stay UTF-8.  Floating-point contraction is
# off so that replays repeat bit for bit.
add_library(mirelune_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(mirelune_options INTERFACE -fexec-charset=CP932)
elseif(MIRELUNE_FUZZ)
  # clang only knows UTF-8 literals.  The fuzz targets exercise the readers of
  # binary files, which do not depend on the literals' encoding, so a clang
  # build for fuzzing keeps UTF-8 literals.
  message(STATUS "clang: literals stay UTF-8 (fuzz build only)")
else()
  message(FATAL_ERROR "The programs need GCC: their texts are Shift-JIS literals (-fexec-charset=CP932)")
endif()
target_compile_options(mirelune_options INTERFACE
  -ffp-contract=off
  -Wall -Wextra
  -Wno-unused-parameter
  -Wno-missing-field-initializers
)
target_include_directories(mirelune_options INTERFACE ${PROJECT_SOURCE_DIR})
if(MIRELUNE_SANITIZE)
  # The sanitizer build keeps line tables only (-g1): its reports still name
  # function, file and line, and the build folder and compiler cache shrink to
  # a fraction of what full debug information takes, which matters on a
  # machine with little disk left.
  target_compile_options(mirelune_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -g1)
  target_link_options(mirelune_options INTERFACE -fsanitize=address,undefined)
endif()
if(MIRELUNE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Every library gets libFuzzer's coverage feedback, not only the harnesses:
  # without it the fuzzer cannot see which branches of a reader an input
  # reached.  The harnesses add -fsanitize=fuzzer (which brings the driver).
  target_compile_options(mirelune_options INTERFACE -fsanitize=fuzzer-no-link)
  # GCC has the sized operator delete (C++14) on by default, clang before 19
  # only when asked; the record arena frees its lists by size.
  target_compile_options(mirelune_options INTERFACE -fsized-deallocation)
endif()
find_package(Threads REQUIRED)
target_link_libraries(mirelune_options INTERFACE Threads::Threads)

# mirelune_library(name [DEPS libs...] [EXTRA_DIRS folders...] [EXCLUDE regex])
# One static library per source folder; every .cpp below the folder belongs to it.
# EXTRA_DIRS names further source folders built into the same library (folders
# whose code calls each other both ways, such as play/ and runtime/); EXCLUDE
# leaves out the sources whose paths match (a program's own entry).
function(mirelune_library name)
  cmake_parse_arguments(ML "" "EXCLUDE" "DEPS;EXTRA_DIRS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_dir ${ML_EXTRA_DIRS})
    file(GLOB_RECURSE _extra CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.c)
    list(APPEND _src ${_extra})
  endforeach()
  if(ML_EXCLUDE AND _src)
    list(FILTER _src EXCLUDE REGEX "${ML_EXCLUDE}")
  endif()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_link_libraries(${name} PUBLIC mirelune_options ${ML_DEPS})
  else()
    # A folder without sources yet: an interface target keeps the links valid.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE mirelune_options ${ML_DEPS})
  endif()
endfunction()

# mirelune_test_program(target)
# A test program is linked at a fixed address: a position-independent test
# program of the sanitizer build spends a good part of its start in the
# loader's million relocations, and every test runs in a process of its own.
function(mirelune_test_program name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE -no-pie)
  endif()
endfunction()

# The time limit of a desktop test's entry in CTest: the slowest take a
# minute on a machine busy with every other test (a game started and driven
# through its title), and a test still running after 200 s ends itself,
# named and with its thread's stack (xtest::HangWatch in
# tests/platform/x_display.h), before CTest's limit cuts its output short.
set(MIRELUNE_DESKTOP_TIMEOUT 240)

# The programs keep a cache file of font baselines in the user's cache
# folder (platform/gdi/baseline_cache.h); under CTest they keep it in the
# build folder instead, never in the cache folder of the user who runs the
# tests.  A property of its own, so that it joins any test's ENVIRONMENT
# (gtest_discover_tests takes one value a property).
set(MIRELUNE_TEST_CACHE "XDG_CACHE_HOME=set:${PROJECT_BINARY_DIR}/test_cache")

# mirelune_test(name [SLOW filter] [DESKTOP filter] DEPS libs...)
# One GoogleTest executable per source folder, from every .cpp of the test folder.
# SLOW names (as a GoogleTest filter) the tests that run many child processes
# one after another: they get a longer time limit than the run's default, as
# a machine busy with every other test stretches each of their steps.
# DESKTOP names the tests that run on a private X server (tests/platform/
# x_display.h); its suites named Sdl* run a second time under a window
# manager (openbox) as openbox/NAME, labelled window-manager.  Each desktop
# entry has a time limit of its own (MIRELUNE_DESKTOP_TIMEOUT), so that a
# hang fails within minutes and named, whatever limit the run gives the
# other tests.
function(mirelune_test name)
  cmake_parse_arguments(MT "" "SLOW;DESKTOP" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE mirelune_options test_support ${MT_DEPS}
                        GTest::gtest GTest::gmock GTest::gtest_main)
  mirelune_test_program(${name})
  set(_others "")
  foreach(_filter ${MT_SLOW} ${MT_DESKTOP})
    string(APPEND _others ":${_filter}")
  endforeach()
  if(_others)
    string(SUBSTRING "${_others}" 1 -1 _others)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${_others}"
                         PROPERTIES ENVIRONMENT "MIRELUNE_HOST=headless"
                                    ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "MIRELUNE_HOST=headless"
                                    ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}")
  endif()
  if(MT_SLOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${MT_SLOW}"
                         PROPERTIES ENVIRONMENT "MIRELUNE_HOST=headless"
                                    ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}" TIMEOUT 900)
  endif()
  if(MT_DESKTOP)
    # (The tests make their SDL host themselves; one value each: a list would
    # be split into property names.)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${MT_DESKTOP}"
                         PROPERTIES ENVIRONMENT "MIRELUNE_HOST=headless"
                                    ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}" TIMEOUT ${MIRELUNE_DESKTOP_TIMEOUT})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "openbox/" TEST_FILTER "Sdl*"
                         PROPERTIES ENVIRONMENT "MIRELUNE_TEST_WM=openbox" LABELS "window-manager"
                                    ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}"
                                    TIMEOUT ${MIRELUNE_DESKTOP_TIMEOUT})
  endif()
  # The whole program once more in one process, its tests shuffled: no test
  # may depend on what another left behind or on running first.  The order's
  # seed is GTEST_RANDOM_SEED (scripts/test.sh picks and prints one), else a
  # new one each run; the program prints it first.  It runs alone: its
  # desktop tests drive real windows with real-time waits, which a machine
  # busy with every other test would starve.
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "MIRELUNE_HOST=headless"
                       ENVIRONMENT_MODIFICATION "${MIRELUNE_TEST_CACHE}" TIMEOUT 1800 RUN_SERIAL TRUE)
endfunction()

# mirelune_forbid_links(target FORBID libs...)
# Stops the configuration when `target` reaches any of `libs` through its
# links, directly or through the libraries it links (the editor must never
# pull in the game, the play scene or the runtime).
function(mirelune_forbid_links target)
  cmake_parse_arguments(MF "" "" "FORBID" ${ARGN})
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT TARGET ${_t} OR _t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_type ${_t} TYPE)
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_iface)
      list(APPEND _links ${_iface})
    endif()
    foreach(_l ${_links})
      # A private link of a static library shows as $<LINK_ONLY:name>.
      if(_l MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(_l "${CMAKE_MATCH_1}")
      endif()
      if(_l IN_LIST MF_FORBID)
        message(FATAL_ERROR "${target} reaches ${_l} through ${_t}; it must stand on the shared layers only")
      endif()
      list(APPEND _todo ${_l})
    endforeach()
  endwhile()
endfunction()
