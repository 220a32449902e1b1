# Sources of the session module: prompt files and saved chats, the session
# commands, and the chat loop.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/prompt_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_chat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/verse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dump_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/token_counter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/token_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_callback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_journal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_recovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chat_loop.cpp
)
