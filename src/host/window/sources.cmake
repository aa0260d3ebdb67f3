# Sources of this folder, added to qm_front (the front-end module).
target_sources(qm_front PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frame_pacing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_scaler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_host.cpp
)
