# Sources of the console module; each part lists its own, as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
include(${CMAKE_CURRENT_LIST_DIR}/console.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/editor.cmake)
