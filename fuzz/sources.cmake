# One target a parser: its fuzzer source and the program sources it needs.
add_executable(ansi_fuzz ${CMAKE_CURRENT_LIST_DIR}/ansi_fuzz.cpp
    ${QM_SRC}/textview/ansi.cpp ${QM_SRC}/textview/text_file.cpp ${QM_SRC}/textview/text_render.cpp)
