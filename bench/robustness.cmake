# bench/bench_peak_memory: peak memory of loading and saving a large saved
# chat and a large document Q&A, and of splitting a large text, each in a
# process of its own, against reading the same file alone, simdjson and a
# direct writer.
add_executable(bench_peak_memory ${CMAKE_CURRENT_LIST_DIR}/robustness/peak_memory.cpp)
target_link_libraries(bench_peak_memory PRIVATE corvala_core)
add_dependencies(bench_peak_memory corvala_tokenizers)
find_package(simdjson REQUIRED)
target_link_libraries(bench_peak_memory PRIVATE simdjson::simdjson)
