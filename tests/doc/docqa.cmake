# corvala_add_test(docqa ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
