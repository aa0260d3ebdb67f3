# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/dos.cpp
)
