# The local API server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(corvala_test_support PUBLIC PkgConfig::HTTPLIB)
target_sources(corvala_test_support PRIVATE
)
