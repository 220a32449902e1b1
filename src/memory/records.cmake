target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_codec.cpp
)
