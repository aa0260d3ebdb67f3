# Sources of this folder, added to qm_host.
target_sources(qm_host PRIVATE
)
