# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dir_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack_tree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/short_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wildcard.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/pack/sources.cmake)
