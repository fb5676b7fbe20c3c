# Fuzz targets. Every target is one source file with LLVMFuzzerTestOneInput:
#
# - in every build it is linked with testing/fuzz/fuzz_replay_main.cpp as
#   fuzz_<name>_replay, which writes the seeds the target makes by code
#   (into <build>/fuzz/seeds/<name>, as the test "fuzz-seeds.<name>") and,
#   as the CTest test "fuzz-regression.<name>" (label fuzz-regression, part
#   of `make test`), replays them with the target's kept seeds and the crash
#   inputs kept in <folder>/fuzz/regressions/<name>/;
# - in the fuzzing build (FV_FUZZ=ON, clang; everything is compiled with
#   coverage, AddressSanitizer and UndefinedBehaviorSanitizer) it is also a
#   libFuzzer program fuzz_<name>, run by the test "fuzz.<name>" (label
#   fuzz) for FV_FUZZ_SECONDS over a corpus in the build folder. What it
#   finds is written to <build>/fuzz/<name>-crash-* (or -leak-, -timeout-,
#   -oom-); once mended, the input is kept in the regressions folder.
#
# fv_fuzz_target(<name> SOURCE <file> LINK <libraries...>
#                [EXTRA <sources...>] [SEEDS <folder>] [DICT <file>]
#                [DEPENDS <targets...>] [DEFINITIONS <definitions...>])
# EXTRA sources (paths from the top folder) are built into the target too:
# fixture builders shared with the tests.

set(FV_FUZZ_SECONDS 60 CACHE STRING "How long `make fuzz` runs each fuzz target")
set(FV_FUZZ_RSS_MB 2048 CACHE STRING "Memory limit of a fuzz target's process")

add_library(testing_fuzz STATIC ${CMAKE_SOURCE_DIR}/testing/fuzz/fuzz_support.cpp)

function(fv_fuzz_target name)
  cmake_parse_arguments(arg "" "SOURCE;SEEDS;DICT" "LINK;EXTRA;DEPENDS;DEFINITIONS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${arg_SOURCE})
  foreach(extra IN LISTS arg_EXTRA)
    list(APPEND source ${CMAKE_SOURCE_DIR}/${extra})
  endforeach()
  set(generated ${CMAKE_BINARY_DIR}/fuzz/seeds/${name})
  set(inputs ${generated})
  if(arg_SEEDS)
    list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/${arg_SEEDS})
  endif()
  list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${name})
  set(runner ${CMAKE_SOURCE_DIR}/testing/run-test.sh)

  set(replay fuzz_${name}_replay)
  add_executable(${replay} ${source} ${CMAKE_SOURCE_DIR}/testing/fuzz/fuzz_replay_main.cpp)
  target_link_libraries(${replay} PRIVATE ${arg_LINK} testing_fuzz)
  target_compile_definitions(${replay} PRIVATE ${arg_DEFINITIONS})
  if(arg_DEPENDS)
    add_dependencies(${replay} ${arg_DEPENDS})
  endif()
  # The seeds made by code are written by a test of their own that the
  # replay and the fuzzing need first: a seed that cannot be made (one that
  # reads past its literal stops a sanitized build's process) is a failed
  # test that names it, and the tests needing it fail too.
  add_test(NAME fuzz-seeds.${name} COMMAND ${runner} $<TARGET_FILE:${replay}> --write-seeds ${generated})
  set_tests_properties(fuzz-seeds.${name} PROPERTIES LABELS fuzz-regression TIMEOUT 120
                       FIXTURES_SETUP fuzz-seeds.${name} ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME fuzz-regression.${name} COMMAND ${runner} $<TARGET_FILE:${replay}> ${inputs})
  # Leaks of one-time set-up in system libraries are matched by name (see
  # testing/lsan.supp), which needs the slow unwinder.
  set_tests_properties(fuzz-regression.${name} PROPERTIES LABELS fuzz-regression TIMEOUT 300
                       FIXTURES_REQUIRED fuzz-seeds.${name}
                       ENVIRONMENT "ASAN_OPTIONS=fast_unwind_on_malloc=0")

  if(FV_FUZZ)
    set(exe fuzz_${name})
    add_executable(${exe} ${source})
    target_link_libraries(${exe} PRIVATE ${arg_LINK} testing_fuzz)
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${exe} PRIVATE ${arg_DEFINITIONS})
    add_dependencies(fuzz ${exe} ${replay})
    if(arg_DEPENDS)
      add_dependencies(${exe} ${arg_DEPENDS})
    endif()
    # New inputs go to a corpus folder in the build tree; seeds and kept
    # inputs stay as they are.
    set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    # One input may take a minute before it counts as hanging: machines that
    # build while they fuzz stall a process for seconds at a time.
    set(args -max_total_time=${FV_FUZZ_SECONDS} -rss_limit_mb=${FV_FUZZ_RSS_MB} -timeout=60
             -report_slow_units=60 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}-)
    if(arg_DICT)
      list(APPEND args -dict=${CMAKE_CURRENT_SOURCE_DIR}/${arg_DICT})
    endif()
    set(existing)
    foreach(folder IN LISTS inputs)
      if(EXISTS ${folder} OR folder STREQUAL generated)
        list(APPEND existing ${folder})
      endif()
    endforeach()
    add_test(NAME fuzz.${name} COMMAND ${runner} $<TARGET_FILE:${exe}> ${args} ${corpus} ${existing})
    math(EXPR limit "${FV_FUZZ_SECONDS} + 300")
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${limit}
                         FIXTURES_REQUIRED fuzz-seeds.${name})
  endif()
endfunction()
