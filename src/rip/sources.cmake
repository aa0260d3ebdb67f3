# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/rip_interpreter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_params.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rip_view.cpp
)
