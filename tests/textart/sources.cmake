# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ansi_embedded_codes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/code_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_formats_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_corpus_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_font_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_view_test.cpp
)
