# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/detect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/error_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/music.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_browser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_shell.cpp
)
