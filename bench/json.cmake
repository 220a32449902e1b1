corvala_add_bench(json ${CMAKE_CURRENT_LIST_DIR}/json/parse_bench.cpp)
