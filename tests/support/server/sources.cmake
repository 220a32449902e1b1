# The local API server.
include(${CMAKE_CURRENT_LIST_DIR}/library.cmake)
target_link_libraries(corvala_test_support PUBLIC corvala_api_server)
