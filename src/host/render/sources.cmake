# Sources of this folder, added to qm_host.
target_sources(qm_host PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/render_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_inputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_render.cpp
)
