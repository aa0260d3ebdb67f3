# Sources of this folder, added to qm_host.
target_sources(qm_host PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dump.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulse_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiet_stderr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wav_writer.cpp
)
