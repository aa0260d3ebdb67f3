# The built-in data: VGA fonts read from the distribution's VGA BIOS image at build time, the
# embedded music module and the browser frame.
set(QM_VGA_ROM /usr/share/seabios/vgabios-stdvga.bin)
set(QM_FONT_CPP ${CMAKE_CURRENT_BINARY_DIR}/gen/vga_fonts.cpp)
add_custom_command(OUTPUT ${QM_FONT_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/extract_vga_fonts.py ${QM_VGA_ROM} ${QM_FONT_CPP}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/extract_vga_fonts.py ${QM_VGA_ROM}
    COMMENT "Extracting the VGA fonts")
target_sources(qm_data PRIVATE ${QM_FONT_CPP})
target_include_directories(qm_data PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)

set(QM_MUSIC_CPP ${CMAKE_CURRENT_BINARY_DIR}/gen/music_module.cpp)
add_custom_command(OUTPUT ${QM_MUSIC_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/compose_tune.py ${QM_MUSIC_CPP}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/compose_tune.py
    COMMENT "Composing the music module")
target_sources(qm_data PRIVATE ${QM_MUSIC_CPP})
set(QM_FRAME_CPP ${CMAKE_CURRENT_BINARY_DIR}/gen/browser_frame.cpp)
add_custom_command(OUTPUT ${QM_FRAME_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_browser_frame.py
            ${CMAKE_CURRENT_LIST_DIR}/browser_frame.txt ${QM_FRAME_CPP}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_browser_frame.py ${CMAKE_CURRENT_LIST_DIR}/browser_frame.txt
    COMMENT "Building the browser frame")
target_sources(qm_data PRIVATE ${QM_FRAME_CPP})
