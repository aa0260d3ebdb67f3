# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/input_wait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_driver.cpp
)
