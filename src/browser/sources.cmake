# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/browser_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_directory.cpp
)
