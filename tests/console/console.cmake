corvala_add_test(console
  ${CMAKE_CURRENT_LIST_DIR}/term_tty_test.cpp
)
