# corvala_add_test(console ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
