# Sources of the curl module.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/one_shot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perform_all.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request.cpp
)
