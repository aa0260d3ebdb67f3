# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ansi_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modern_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_from_browser_test.cpp
)
