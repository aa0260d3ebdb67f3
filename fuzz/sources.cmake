# One target a parser: its fuzzer source and the program sources it needs.
add_executable(ansi_fuzz ${CMAKE_CURRENT_LIST_DIR}/ansi_fuzz.cpp
    ${QM_SRC}/textview/ansi.cpp ${QM_SRC}/textview/text_file.cpp ${QM_SRC}/textview/text_render.cpp)
add_executable(gif_fuzz ${CMAKE_CURRENT_LIST_DIR}/gif_fuzz.cpp
    ${QM_SRC}/bitmap/byte_feed.cpp ${QM_SRC}/bitmap/gif_header.cpp ${QM_SRC}/bitmap/gif_lzw.cpp)
add_executable(pcx_fuzz ${CMAKE_CURRENT_LIST_DIR}/pcx_fuzz.cpp
    ${QM_SRC}/bitmap/byte_feed.cpp ${QM_SRC}/bitmap/pcx_decode.cpp)
add_executable(zip_fuzz ${CMAKE_CURRENT_LIST_DIR}/zip_fuzz.cpp
    ${QM_SRC}/zip/zip_listing.cpp ${QM_SRC}/zip/zip_text.cpp)
