# Benchmark sources, one line a file.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pc/dos_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp
)
