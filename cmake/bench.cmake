# The micro-benchmarks (Google Benchmark), one binary from bench/*_bench.cc.
# They are built with the release preset and run by hand or by bench/run,
# never by the tests.
find_package(benchmark REQUIRED)

file(GLOB JABBERIX_BENCH_SOURCES CONFIGURE_DEPENDS bench/*_bench.cc)
add_executable(jabberix_bench ${JABBERIX_BENCH_SOURCES})
target_include_directories(jabberix_bench PRIVATE bench)
target_link_libraries(jabberix_bench PRIVATE jabberix_test_support benchmark::benchmark benchmark::benchmark_main)

# The ceiling of a babble's speed (bench/ceiling.cc), which bench/run sets
# the babble against.
add_executable(jabberix_ceiling bench/ceiling.cc)
target_link_libraries(jabberix_ceiling PRIVATE jabberix_test_support)
