# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hsc_player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/opl_chip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/opl_port.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pc_speaker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resampler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_mixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/speaker_synth.cpp
)
