# Sources of the memory module; each part lists its own, as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
include(${CMAKE_CURRENT_LIST_DIR}/prompt.cmake)
