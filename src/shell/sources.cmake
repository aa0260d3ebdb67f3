# Sources of this folder, added to qm_program.
target_sources(qm_program PRIVATE
)
