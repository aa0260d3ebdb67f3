# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/adf_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ansi_embedded_codes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avatar_codes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bin_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/code_stream_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/code_translator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/idf_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pcboard_codes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sauce_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_art_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tundra_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xbin_decode.cpp
)
