# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/unpack_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_directory_test.cpp
)
