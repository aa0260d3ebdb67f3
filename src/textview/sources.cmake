# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ansi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ansi_machine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browse_motion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_render.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_registers.cpp
)
