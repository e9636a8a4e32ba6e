# Helpers shared by every CMakeLists of the tree.

# Adds DIR if it has a CMakeLists.txt; otherwise searches its subfolders (in name order) the
# same way. Modules are added by dropping a folder in, so parallel work never edits a shared list.
function(velmora_add_subdirectories dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child})
      velmora_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Warnings for our own code; errors too, so warnings never pile up.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# Our code includes from the repository root: #include "engine/core/GameObject.h". Libraries
# pass the path on to whoever links them; programs that link none of them add it themselves.
function(velmora_root_includes target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# velmora_library(NAME SOURCES ... [LIBS ...]) — a static library of our own code. One folder
# holds one library; the folder's headers belong to it. Each library is recorded with its folder
# and links for the include check (velmora_write_library_graph).
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  velmora_warnings(${name})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(links)
  foreach(lib IN LISTS ARG_LIBS)
    string(APPEND links "\"${lib}\", ")
  endforeach()
  string(REGEX REPLACE ", $" "" links "${links}")
  set_property(GLOBAL APPEND_STRING PROPERTY VELMORA_LIBRARY_GRAPH
    "    {\"name\": \"${name}\", \"dir\": \"${dir}\", \"links\": [${links}]},\n")
endfunction()

# Writes every velmora_library, its folder (from the repository root) and its direct links to
# FILE as JSON: {"root": ..., "libraries": [{"name", "dir", "links"}, ...]}.
function(velmora_write_library_graph file)
  get_property(entries GLOBAL PROPERTY VELMORA_LIBRARY_GRAPH)
  string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
  file(CONFIGURE OUTPUT ${file} CONTENT
    "{\n  \"root\": \"${PROJECT_SOURCE_DIR}\",\n  \"libraries\": [\n${entries}  ]\n}\n")
endfunction()

# velmora_gtest(NAME SOURCES ... [LIBS ...] [LABELS ...]) — a GoogleTest executable whose
# cases are registered one by one with ctest, so they run in parallel.
function(velmora_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  velmora_root_includes(${name})
  target_compile_definitions(${name} PRIVATE VELMORA_ASSETS_DIR="${VELMORA_ASSETS_DIR}"
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  velmora_warnings(${name})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/VelmoraFuzz.cmake)

# velmora_benchmark(NAME SOURCES ... [LIBS ...]) — a Google Benchmark executable in build/bench.
function(velmora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  velmora_root_includes(${name})
  target_compile_definitions(${name} PRIVATE VELMORA_ASSETS_DIR="${VELMORA_ASSETS_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  velmora_warnings(${name})
endfunction()

# velmora_window_test(NAME TARGET [ENV ...] [ARGS ...]) — runs the test binary TARGET in a real
# window under Xvfb (Mesa), label "window". The binary exits 77 (skipped) only when no GL
# context can be made at all. Tests that start an X server share the "xvfb" resource lock, as
# two `xvfb-run -a` starting at once can pick the same display; the system GL and D-Bus
# libraries leak a few bytes at exit, so leak checks are off under the sanitizers.
function(velmora_window_test name target)
  cmake_parse_arguments(ARG "" "" "ENV;ARGS" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  set(xvfb)
  if(XVFB_RUN)
    set(xvfb ${XVFB_RUN} -a -s "-screen 0 1280x1024x24")
  endif()
  add_test(NAME ${name} COMMAND ${xvfb} $<TARGET_FILE:${target}> ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;${ARG_ENV}" RESOURCE_LOCK xvfb)
endfunction()

# velmora_window_gtest(NAME SOURCES ... LIBS ... [ENV ...]) — a GoogleTest binary (its own
# main) run as one window test of the same name.
function(velmora_window_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  set(target test_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest)
  velmora_root_includes(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  velmora_warnings(${target})
  velmora_window_test(${name} ${target} ENV ${ARG_ENV})
endfunction()
