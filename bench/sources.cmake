# Benchmark sources, one list for qm_bench.
list(APPEND QM_BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitmap_bench.cpp)
