# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/error_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser_loop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unreadable_test.cpp
)
