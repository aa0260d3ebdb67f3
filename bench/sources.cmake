# Benchmark sources, one line a file.
list(APPEND QM_BENCH_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/bitmap/bitmap_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser/scan_directory_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host/png_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pc/dos_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pc/pack_tree_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pc/unpack_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_scaler_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textart/textart_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textview/ansi_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_frame_bench.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/textview/ansi_bench.cpp PROPERTIES
    COMPILE_DEFINITIONS "QM_CORPUS_DIR=\"${PROJECT_SOURCE_DIR}/../shared/corpus\";QM_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
add_compile_definitions(QM_BENCH_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
