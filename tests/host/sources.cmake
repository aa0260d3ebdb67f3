# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/headless_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wav_writer_test.cpp
)
