target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/call_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/completion_send.cpp
  ${CMAKE_CURRENT_LIST_DIR}/embeddings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/url.cpp
)
