# Shared helpers for module CMakeLists files.
find_package(GTest REQUIRED)
include(GoogleTest)

# orr_tests(LABEL <label> SOURCES <files...> LIBS <targets...>)
# One test program per module; every test carries the module's label.
function(orr_tests)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(exe ${T_LABEL}_tests)
  add_executable(${exe} ${T_SOURCES})
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE ORR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${exe} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} DISCOVERY_TIMEOUT 60)
endfunction()

# orr_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> CORPUS <seed dir>)
# Built only in the fuzzing configuration; registered as a short ctest run over a
# copy of the seed corpus so that new inputs never land in the source tree.
function(orr_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ORR_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 10)
  endif()
  set(exe fuzz_${F_NAME})
  add_executable(${exe} ${F_SOURCES})
  target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
  target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${exe} PRIVATE ${F_LIBS})
  set(work ${PROJECT_BINARY_DIR}/fuzz-corpus/${F_NAME})
  add_test(NAME fuzz.${F_NAME}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${exe}> -max_total_time=${F_SECONDS} -print_final_stats=0
                   -artifact_prefix=${PROJECT_BINARY_DIR}/fuzz-crash-${F_NAME}- ${work} ${F_CORPUS})
  set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 300)
  file(MAKE_DIRECTORY ${work})
  set_property(GLOBAL APPEND PROPERTY ORR_FUZZ_TARGETS "${F_NAME} $<TARGET_FILE:${exe}> ${F_CORPUS}")
endfunction()

# Writes <build>/fuzz-targets.txt, one fuzz target a line: name, program, seed
# corpus (read by scripts/fuzz.sh).
function(orr_fuzz_manifest)
  get_property(lines GLOBAL PROPERTY ORR_FUZZ_TARGETS)
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${content}\n")
endfunction()

# orr_fuzz_coverage(<dir>)
# In the fuzzing configuration every library below <dir> is compiled with
# coverage instrumentation, so a fuzz target steers by the edges of the code it
# drives, not only its own. Programs and tests link as usual: the sanitizer
# runtime supplies the hooks outside a fuzz target.
function(orr_fuzz_coverage dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    orr_fuzz_coverage(${sub})
  endforeach()
endfunction()
