# Test sources of this folder.
target_sources(qm_tests PRIVATE
)
