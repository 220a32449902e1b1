# corvala_add_test(prompt ${CMAKE_CURRENT_LIST_DIR}/..._test.cpp)
