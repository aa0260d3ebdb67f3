# Google Benchmark sources, built into qm_bench.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_frame_bench.cpp
)
