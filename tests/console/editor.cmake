corvala_add_test(line_editor
  ${CMAKE_CURRENT_LIST_DIR}/clipboard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_view_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_editor_smoke_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_editor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_window_test.cpp
)

# The editor alone, for the smoke test that runs it inside tmux.
add_executable(line_editor_driver ${CMAKE_CURRENT_LIST_DIR}/line_editor_driver.cpp)
target_link_libraries(line_editor_driver PRIVATE corvala_core)
set_target_properties(line_editor_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(test_line_editor line_editor_driver)
