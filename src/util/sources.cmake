# Sources of this folder, added to qm_util.
target_sources(qm_util PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cp437.cpp
)
