# corvala_add_test(catalogue ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
