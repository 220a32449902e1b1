# bench_curl: concurrent streamed requests against the fake server (run in a
# child process, so the client's own CPU time and memory are measured) and
# the stream parser's throughput.
include(${CMAKE_SOURCE_DIR}/tests/support/server/library.cmake)
corvala_add_bench(curl
  ${CMAKE_CURRENT_LIST_DIR}/curl/perform_all_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curl/stream_parser_bench.cpp
)
target_link_libraries(bench_curl PRIVATE corvala_api_server)
