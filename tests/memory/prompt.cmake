# The pseudo-terminal test forks, so it comes first: its tests then run before
# the search tests have started oneTBB's worker threads.
corvala_add_test(prompt
  ${CMAKE_CURRENT_LIST_DIR}/print_conversation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_initial_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversation_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cosine_similarity_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_similar_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prompt_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/references_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_text_test.cpp
)
