corvala_add_test(docqa ${CMAKE_CURRENT_LIST_DIR}/docqa_test.cpp)
