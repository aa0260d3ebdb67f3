# Benchmark sources, collected into one binary.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp
)
