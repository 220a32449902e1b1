# bench_journal: one journal append in a short and a long chat, beside the
# embeddings request of the same exchange on the local fake server.
include(${CMAKE_SOURCE_DIR}/tests/support/server/library.cmake)
corvala_add_bench(journal ${CMAKE_CURRENT_LIST_DIR}/journal/append_bench.cpp)
target_link_libraries(bench_journal PRIVATE corvala_api_server)
