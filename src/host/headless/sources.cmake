# Sources of this folder, added to qm_host.
target_sources(qm_host PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/audio_recorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script.cpp
)
