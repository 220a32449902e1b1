corvala_add_test(line_editor
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_model_test.cpp
)
