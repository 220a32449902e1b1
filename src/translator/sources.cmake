# Sources of the translator module.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/error_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/join_chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_translator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/translate.cpp
)
