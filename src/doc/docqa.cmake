target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/create_docqa.cpp
  ${CMAKE_CURRENT_LIST_DIR}/embed_chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_docqa.cpp
)
