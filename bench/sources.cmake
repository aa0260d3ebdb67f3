# Benchmark sources, one list for qm_bench.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rip_bench.cpp
)
add_compile_definitions(QM_BENCH_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
