# Sources of the tokenizer module, listed one per line as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ascii_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bpe_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bpe_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoding_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patterns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcre_regex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_prefix.cpp
)
