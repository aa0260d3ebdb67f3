# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gif_corpus_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gif_lzw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gif_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pcx_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/samples_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vesa_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewers_headless_test.cpp
)
