# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/zip_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_listing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_text.cpp
)
