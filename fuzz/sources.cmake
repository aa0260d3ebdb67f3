# One target a parser: its fuzzer source and the program sources it needs.
add_executable(ansi_fuzz ${CMAKE_CURRENT_LIST_DIR}/ansi_fuzz.cpp
    ${QM_SRC}/textview/ansi.cpp ${QM_SRC}/textview/text_file.cpp ${QM_SRC}/textview/text_render.cpp)
# The RIP reader and interpreter over the graphics library, which draws text in the VGA font
# read from the distribution's VGA BIOS image, as the program's build does.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QM_FUZZ_FONT_CPP ${CMAKE_CURRENT_BINARY_DIR}/gen/vga_fonts.cpp)
add_custom_command(OUTPUT ${QM_FUZZ_FONT_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gen
    COMMAND ${Python3_EXECUTABLE} ${QM_SRC}/../tools/extract_vga_fonts.py
            /usr/share/seabios/vgabios-stdvga.bin ${QM_FUZZ_FONT_CPP}
    DEPENDS ${QM_SRC}/../tools/extract_vga_fonts.py)
add_executable(rip_fuzz ${CMAKE_CURRENT_LIST_DIR}/rip_fuzz.cpp ${QM_FUZZ_FONT_CPP}
    ${QM_SRC}/rip/rip_params.cpp ${QM_SRC}/rip/rip_reader.cpp ${QM_SRC}/rip/rip_interpreter.cpp
    ${QM_SRC}/pc/graph/graph_state.cpp ${QM_SRC}/pc/graph/graph_lines.cpp
    ${QM_SRC}/pc/graph/graph_arcs.cpp ${QM_SRC}/pc/graph/graph_fills.cpp
    ${QM_SRC}/pc/graph/graph_images.cpp ${QM_SRC}/pc/graph/graph_text.cpp
    ${QM_SRC}/pc/graph/stroked_font.cpp ${QM_SRC}/pc/video/vga_palettes.cpp)
