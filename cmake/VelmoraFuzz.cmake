# libFuzzer targets, built with clang straight from our sources (outside the GCC build, with
# address and undefined-behaviour checks) and run briefly by ctest under the label "fuzz".
#
# velmora_fuzz_target(NAME SOURCES ... CORPUS DIR [SECONDS N] [FLAGS ...] [MAX_LEN N])
#   SOURCES are paths from the repository root (their headers are tracked through depfiles).
#   CORPUS is the seed folder (every file in it is copied to a fresh work corpus per run).
#   FLAGS are extra link arguments (-l libraries). Sources compile once for all targets.
#   The binary is build/fuzz/NAME; the test is "Fuzz.NAME" (SECONDS, default 10).
# Without clang and libFuzzer the test reports itself skipped.

set(VELMORA_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)

function(velmora_fuzz_available out)
  if(DEFINED CACHE{VELMORA_FUZZ_OK})
    set(${out} ${VELMORA_FUZZ_OK} PARENT_SCOPE)
    return()
  endif()
  find_program(VELMORA_CLANGXX NAMES clang++-14 clang++)
  set(ok FALSE)
  if(VELMORA_CLANGXX)
    file(MAKE_DIRECTORY ${VELMORA_FUZZ_DIR})
    file(WRITE ${VELMORA_FUZZ_DIR}/probe.cpp
      "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${VELMORA_CLANGXX} -fsanitize=fuzzer,address ${VELMORA_FUZZ_DIR}/probe.cpp
      -o ${VELMORA_FUZZ_DIR}/probe RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(ok TRUE)
    endif()
  endif()
  set(VELMORA_FUZZ_OK ${ok} CACHE INTERNAL "clang can build libFuzzer targets")
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# The clang object of SOURCE (a path from the repository root), compiled once for all targets
# with coverage instrumentation, address and undefined-behaviour checks; header dependencies come
# from the compiler's depfile.
function(velmora_fuzz_object source out)
  set(object ${VELMORA_FUZZ_DIR}/obj/${source}.o)
  get_property(known GLOBAL PROPERTY VELMORA_FUZZ_OBJECTS)
  if(NOT object IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY VELMORA_FUZZ_OBJECTS ${object})
    get_filename_component(dir ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(OUTPUT ${object}
      COMMAND ${VELMORA_CLANGXX} -std=c++20 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Werror
              -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
              "-DVELMORA_DEFAULT_ASSETS_DIR=\"${VELMORA_ASSETS_DIR}\""
              -I${PROJECT_SOURCE_DIR} -isystem /usr/include/stb
              -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${source} for the fuzz targets" VERBATIM)
  endif()
  set(${out} ${object} PARENT_SCOPE)
endfunction()

function(velmora_fuzz_target name)
  cmake_parse_arguments(ARG "" "SECONDS;CORPUS;MAX_LEN" "SOURCES;FLAGS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 16384)
  endif()
  set(test_name Fuzz.${name})
  velmora_fuzz_available(ok)
  if(NOT ok)
    add_test(NAME ${test_name}
      COMMAND sh -c "echo 'SKIPPED: clang with libFuzzer (clang, libclang-rt-14-dev) is not installed'; exit 77")
    set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77 LABELS "fuzz")
    return()
  endif()
  # Each source is compiled once into build/fuzz/obj and shared by every target that lists it,
  # so the engine sources most targets need are not compiled again per target.
  set(objects)
  foreach(s IN LISTS ARG_SOURCES)
    velmora_fuzz_object(${s} object)
    list(APPEND objects ${object})
  endforeach()
  set(binary ${VELMORA_FUZZ_DIR}/${name})
  add_custom_command(OUTPUT ${binary}
    COMMAND ${VELMORA_CLANGXX} -fsanitize=fuzzer,address,undefined ${objects} ${ARG_FLAGS} -o ${binary}
    DEPENDS ${objects}
    COMMENT "Linking the fuzz target ${name} with clang" VERBATIM)
  add_custom_target(fuzz_${name} ALL DEPENDS ${binary})
  add_test(NAME ${test_name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/run_fuzz.sh ${binary} ${ARG_CORPUS}
            ${VELMORA_FUZZ_DIR}/run/${name} ${ARG_SECONDS} ${ARG_MAX_LEN})
  set_tests_properties(${test_name} PROPERTIES LABELS "fuzz" TIMEOUT 180)
endfunction()
