# Sources of the records module: the plain data the request side and the modes
# share (exchanges, histories, document chunks, request types) and their codecs.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_codec.cpp
)
