# Sources of this folder that only the window and terminal front ends use, added to qm_front
# (the front-end module).
target_sources(qm_front PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pulse_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiet_stderr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_interactive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_device.cpp
)
