# Tests of the machine, added to qm_tests.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dos_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/short_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wildcard_test.cpp
)
