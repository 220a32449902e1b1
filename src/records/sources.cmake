# Sources of the records module: the plain data the request side and the modes
# share (exchanges, histories, document chunks, request types) and their codecs.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/compact_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cosine_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docqa_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_array_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_chat_reader.cpp
)
