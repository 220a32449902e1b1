corvala_add_bench(file ${CMAKE_CURRENT_LIST_DIR}/file/write_bench.cpp)
