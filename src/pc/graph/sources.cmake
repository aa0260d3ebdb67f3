# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/graph_arcs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_fills.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_images.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graph_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/machine_graph_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stroked_font.cpp
)
