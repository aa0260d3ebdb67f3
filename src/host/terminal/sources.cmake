# Sources of this folder, added to qm_front (the front-end module).
target_sources(qm_front PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/colour_depth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_terminal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_composer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_io.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_sound.cpp
)
