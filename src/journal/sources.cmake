# Sources of the journal module: the journal of a running chat, its format,
# its replay and the search for journals left by ended programs.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orphans.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay.cpp
)
