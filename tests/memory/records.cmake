# corvala_add_test(records ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
