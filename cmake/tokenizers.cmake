# The rank files are installed by scripts/fetch-tokenizers into a cache folder
# outside the source tree; the build copies them beside each program folder.
if(DEFINED ENV{CORVALA_TOKENIZER_CACHE})
  set(CORVALA_TOKENIZER_CACHE "$ENV{CORVALA_TOKENIZER_CACHE}" CACHE PATH "Folder holding the .tiktoken rank files")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(CORVALA_TOKENIZER_CACHE "$ENV{XDG_CACHE_HOME}/corvala/tokenizers" CACHE PATH "Folder holding the .tiktoken rank files")
else()
  set(CORVALA_TOKENIZER_CACHE "$ENV{HOME}/.cache/corvala/tokenizers" CACHE PATH "Folder holding the .tiktoken rank files")
endif()

set(CORVALA_RANK_FILES cl100k_base.tiktoken o200k_base.tiktoken p50k_base.tiktoken r50k_base.tiktoken)

add_custom_target(corvala_tokenizers)
set_property(GLOBAL PROPERTY CORVALA_TOKENIZER_DIRS "")

# Copies the rank files into `dir` whenever one of the targets is built.
function(corvala_tokenizers dir)
  set(outputs)
  foreach(name ${CORVALA_RANK_FILES})
    set(src ${CORVALA_TOKENIZER_CACHE}/${name})
    if(EXISTS ${src})
      add_custom_command(OUTPUT ${dir}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dir}/${name}
        DEPENDS ${src} VERBATIM)
      list(APPEND outputs ${dir}/${name})
    else()
      message(WARNING "Rank file ${src} is missing; run scripts/setup")
    endif()
  endforeach()
  string(MD5 id "${dir}")
  add_custom_target(corvala_tokenizers_${id} DEPENDS ${outputs})
  add_dependencies(corvala_tokenizers corvala_tokenizers_${id})
endfunction()
