corvala_add_test(records
  ${CMAKE_CURRENT_LIST_DIR}/exchange_history_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exchange_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/float_codec_test.cpp
)
