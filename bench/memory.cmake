corvala_add_bench(memory ${CMAKE_CURRENT_LIST_DIR}/memory/search_bench.cpp)
