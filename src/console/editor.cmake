# The multi-line line editor, its model and window, and the clipboard paste.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/char_width.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clipboard_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_window.cpp
)
