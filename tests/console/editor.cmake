# corvala_add_test(editor ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
