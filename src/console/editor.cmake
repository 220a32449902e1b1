target_sources(corvala_core PRIVATE
)
