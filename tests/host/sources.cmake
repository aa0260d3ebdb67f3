# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/colour_depth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/disk_writes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_waits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulse_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_modern_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_pack_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_composer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_painter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_tmux_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wav_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/frame_pacing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/key_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/picture_scaler_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/window_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/window_xvfb_test.cpp
)
