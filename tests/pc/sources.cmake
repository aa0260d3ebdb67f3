# Test sources of this folder.
target_sources(qm_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/core_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_pack_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/long_run_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mode12_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/short_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_renderer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vesa_bios_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_attribute_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wildcard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/hsc_oracle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/hsc_player_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/opl_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/sound_test.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/pack/sources.cmake)
