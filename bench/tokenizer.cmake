# Encode throughput of the tokenizer on the texts in tokenizer/, and the cold
# construction time of every encoding.
corvala_add_bench(tokenizer ${CMAKE_CURRENT_LIST_DIR}/tokenizer/encode_bench.cpp)
target_compile_definitions(bench_tokenizer PRIVATE CORVALA_BENCH_TEXTS="${CMAKE_CURRENT_LIST_DIR}/tokenizer")
