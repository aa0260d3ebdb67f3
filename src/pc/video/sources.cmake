# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/display_watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linear8_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mode13.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mode12.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_attribute.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_crtc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_dac.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vesa_bios.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vga_palettes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_bios.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_bios_fonts.cpp
)
