target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/build_initial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comparable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversation_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cosine_similarity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_similar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_conversation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/references.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_text.cpp
)
