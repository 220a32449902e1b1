# corvala_add_test(chunks ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
