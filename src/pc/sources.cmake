# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cpu_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interrupts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/machine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
)
target_include_directories(qm_pc PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(qm_pc PUBLIC qm_data)
