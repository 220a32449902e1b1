target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/model_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/models.cpp
)
