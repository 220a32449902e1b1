corvala_add_test(chunks
  ${CMAKE_CURRENT_LIST_DIR}/split_text_test.cpp
)
