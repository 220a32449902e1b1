target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sigint_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/top_level.cpp
)
# --version prints the version of the project that builds the program.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/arguments.cpp PROPERTIES
  COMPILE_DEFINITIONS "CORVALA_VERSION=\"${CMAKE_PROJECT_VERSION}\"")
