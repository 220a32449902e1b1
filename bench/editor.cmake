corvala_add_bench(editor
  ${CMAKE_CURRENT_LIST_DIR}/editor/line_editor_bench.cpp
)
