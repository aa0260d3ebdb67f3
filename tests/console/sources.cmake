# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/console_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/escape_watch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/palette_test.cpp
)
