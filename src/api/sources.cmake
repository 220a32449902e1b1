# Sources of the api module; each part lists its own, as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
include(${CMAKE_CURRENT_LIST_DIR}/catalogue.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/client.cmake)
