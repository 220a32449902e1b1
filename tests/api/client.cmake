corvala_add_test(client
  ${CMAKE_CURRENT_LIST_DIR}/call_api_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/embeddings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_body_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_parser_test.cpp
)
