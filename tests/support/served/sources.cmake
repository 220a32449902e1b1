# A pseudo-terminal child served by a local API server.
target_sources(corvala_test_support PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/served_pty.cpp
)
