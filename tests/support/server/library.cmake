# The fake API server as a library of its own, shared by the tests, the
# fake-openai tool and the benchmarks; included by whichever comes first.
if(NOT TARGET corvala_api_server)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
  add_library(corvala_api_server STATIC
    ${CMAKE_CURRENT_LIST_DIR}/api_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/embeddings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listen_port.cpp
    ${CMAKE_CURRENT_LIST_DIR}/raw_listener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recorded_request.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/served_models.cpp
  )
  target_include_directories(corvala_api_server PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(corvala_api_server PUBLIC PkgConfig::HTTPLIB nlohmann_json::nlohmann_json Threads::Threads)
endif()
