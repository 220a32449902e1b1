corvala_add_bench(records
  ${CMAKE_CURRENT_LIST_DIR}/records/history_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/records/split_bench.cpp
)
# simdjson is the yardstick of the loads (and the candidate they were chosen against).
find_package(simdjson REQUIRED)
target_link_libraries(bench_records PRIVATE simdjson::simdjson)
