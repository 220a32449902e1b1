# Sources of the config module, listed one per line as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/api_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_dialogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_rows.cpp
)
