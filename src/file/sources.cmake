# Sources of the file module, listed one per line as ${CMAKE_CURRENT_LIST_DIR}/name.cpp.
target_sources(corvala_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/executable_folder_linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locked_append_file_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapped_text_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owner_only_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replace_file_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temporary_files_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_all_posix.cpp
)
