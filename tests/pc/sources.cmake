# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sound/hsc_oracle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/hsc_player_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/opl_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/sound_test.cpp
)
