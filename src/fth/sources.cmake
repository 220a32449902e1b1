target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/merge_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nkpr_scn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/training.cpp
)
