# Sources of the app module, listed one per line as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/placeholder.cpp
)
