# The local API server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(corvala_test_support PUBLIC PkgConfig::HTTPLIB)
target_sources(corvala_test_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/api_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/embeddings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raw_listener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorded_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
)
