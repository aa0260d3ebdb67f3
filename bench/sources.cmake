# Benchmark sources; each folder's benchmarks append theirs.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scan_directory_bench.cpp
)
