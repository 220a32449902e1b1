target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sigint_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/top_level.cpp
)
