corvala_add_bench(records
  ${CMAKE_CURRENT_LIST_DIR}/records/history_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records/split_bench.cpp
)
