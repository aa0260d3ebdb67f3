# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/browser_screen_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_directory_test.cpp
)
