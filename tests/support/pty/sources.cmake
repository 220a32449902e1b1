# The pseudo-terminal driver.
target_sources(corvala_test_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pty.cpp
)
