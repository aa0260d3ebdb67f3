# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/rip_corpus_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_golden_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_interpreter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_params_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_view_test.cpp
)
