find_package(GTest REQUIRED)
include(GoogleTest)

# Unit tests live beside the code they test (foo_test.cc next to foo.cc);
# whole-run tests of the built binary live in tests/.
file(GLOB_RECURSE JABBERIX_TEST_SOURCES CONFIGURE_DEPENDS src/*_test.cc tests/*_test.cc)
# The Unicode ranges are held to utf8proc where the library is there.
if(NOT JABBERIX_UTF8PROC)
  list(FILTER JABBERIX_TEST_SOURCES EXCLUDE REGEX "/unicode_table_test\\.cc$")
endif()
add_executable(jabberix_tests ${JABBERIX_TEST_SOURCES})
target_link_libraries(jabberix_tests PRIVATE jabberix_test_support GTest::gtest GTest::gtest_main util)
if(JABBERIX_UTF8PROC)
  target_link_libraries(jabberix_tests PRIVATE jabberix_utf8proc)
endif()
target_compile_definitions(jabberix_tests PRIVATE
  JABBERIX_BINARY="$<TARGET_FILE:jabberix>"
  JABBERIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The program again, with allocation functions that make the N-th
# allocation fail (tests/support/failing_allocation.cc), for the tests of
# running out of memory.
add_executable(jabberix_failing_allocation src/main.cc tests/support/failing_allocation.cc)
target_link_libraries(jabberix_failing_allocation PRIVATE jabberix_core)
target_compile_definitions(jabberix_tests PRIVATE
  JABBERIX_FAILING_ALLOCATION_BINARY="$<TARGET_FILE:jabberix_failing_allocation>")
add_dependencies(jabberix_tests jabberix jabberix_failing_allocation)
gtest_discover_tests(jabberix_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# g++ 12 at -O3 reports an overlapping memcpy inside <string> where a string
# literal is put in front of a temporary std::string ("p" + std::to_string(n));
# there is no overlap: a known false positive of that compiler. The tests build
# their expectations that way all over, so the warning is off for the test
# program, with that compiler only; the program's own code stays checked.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(jabberix_tests PRIVATE -Wno-restrict)
endif()

# The shared whole-run cases, when the conformance kit sits beside the checkout.
set(JABBERIX_CONFORMANCE "${PROJECT_SOURCE_DIR}/../shared/conformance")
if(EXISTS "${JABBERIX_CONFORMANCE}/check")
  add_test(NAME conformance
           COMMAND bash "${PROJECT_SOURCE_DIR}/tools/conformance" $<TARGET_FILE:jabberix> "${JABBERIX_CONFORMANCE}")
endif()

# The bash completion, loaded into bash and asked for a few words.
add_test(NAME bash_completion
         COMMAND bash "${PROJECT_SOURCE_DIR}/tests/completion-check" "${JABBERIX_COMPLETION}" $<TARGET_FILE:jabberix>)
