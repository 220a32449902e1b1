target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/excerpt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/existing_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gradient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_callbacks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lower_case.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reported_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_escape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_tty_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term_utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_repair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visible.cpp
)
