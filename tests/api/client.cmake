# corvala_add_test(client ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
