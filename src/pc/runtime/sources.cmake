# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/console_driver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runtime.cpp
)
