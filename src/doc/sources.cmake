# Sources of the doc module; each part lists its own, as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
include(${CMAKE_CURRENT_LIST_DIR}/chunks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/docqa.cmake)
