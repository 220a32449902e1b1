corvala_add_test(catalogue
  ${CMAKE_CURRENT_LIST_DIR}/models_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/max_tokens_exceeded_test.cpp
)
