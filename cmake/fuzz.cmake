# libFuzzer targets: every fuzz/<name>_fuzz.cc becomes build/fuzz/<name>_fuzz.
# Everything is built with the address and undefined-behaviour sanitizers.
# Only the program's library gets libFuzzer's coverage instrumentation, so
# that the fuzzers see inside it: the targets' own checks and the test
# doubles would add features that say nothing about the program, and their
# compares cost more time than the run itself.
# Run them with fuzz/run-all.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with the fuzz preset")
endif()

set(JABBERIX_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
foreach(layer IN LISTS JABBERIX_LAYERS)
  target_compile_options(${layer} PRIVATE ${JABBERIX_FUZZ_SANITIZERS} -fno-omit-frame-pointer
                         -fsanitize=fuzzer-no-link)
endforeach()
target_compile_options(jabberix_core INTERFACE ${JABBERIX_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
# Comparisons are traced (for the fuzzer to learn the values an input must
# take) where input meets constants: options, loading, file names. The
# babble, the writer and the output compare random draws, positions and
# sizes, which no input byte sets directly; tracing them cost a good part of
# a babble run and fed the fuzzer only noise.
file(GLOB JABBERIX_UNTRACED_SOURCES CONFIGURE_DEPENDS src/babble/*.cc src/terminal/*.cc
     src/platform/output.cc)
set_source_files_properties(${JABBERIX_UNTRACED_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
target_link_options(jabberix_core INTERFACE ${JABBERIX_FUZZ_SANITIZERS})

add_library(jabberix_fuzz_support STATIC fuzz/fuzz_support.cc)
target_link_libraries(jabberix_fuzz_support PUBLIC jabberix_test_support)
target_include_directories(jabberix_fuzz_support PUBLIC fuzz)

file(GLOB JABBERIX_FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/*_fuzz.cc)
foreach(source IN LISTS JABBERIX_FUZZ_SOURCES)
  get_filename_component(target "${source}" NAME_WE)
  add_executable(${target} "${source}")
  target_link_libraries(${target} PRIVATE jabberix_fuzz_support)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endforeach()

# The options target's dictionary, which fuzz/run-all hands it: every option
# of the option table, and the words of fuzz/options.dict.in.
add_custom_command(
  OUTPUT "${PROJECT_BINARY_DIR}/options.dict"
  COMMAND jabberix_option_words "${PROJECT_SOURCE_DIR}/fuzz/options.dict.in" "${PROJECT_BINARY_DIR}/options.dict"
  DEPENDS jabberix_option_words fuzz/options.dict.in
  COMMENT "Writing the options fuzzer's dictionary from the option table"
  VERBATIM)
add_custom_target(jabberix_options_dictionary ALL DEPENDS "${PROJECT_BINARY_DIR}/options.dict")
