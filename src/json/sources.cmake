# Sources of the json module, listed one per line as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/parse_json.cpp
)
