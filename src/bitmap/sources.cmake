# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/byte_feed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gif_header.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gif_lzw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gif_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pcx_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pcx_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vesa.cpp
)
