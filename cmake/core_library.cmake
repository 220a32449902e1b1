# The core library: every module's sources and the packages they use. Shared
# by the main build and the fuzz build, so both compile the same modules.
# CORVALA_ROOT is the repository's top folder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBPROXY REQUIRED IMPORTED_TARGET libproxy-1.0)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
find_package(TBB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(Threads REQUIRED)

add_library(corvala_core STATIC)
target_include_directories(corvala_core PUBLIC ${CORVALA_ROOT}/src)
target_link_libraries(corvala_core PUBLIC
  PkgConfig::CURL PkgConfig::LIBPROXY PkgConfig::PCRE2
  TBB::tbb nlohmann_json::nlohmann_json Boost::headers Boost::regex Threads::Threads)
foreach(module file json console tokenizer records config curl api memory journal doc session translator fth app)
  include(${CORVALA_ROOT}/src/${module}/sources.cmake)
endforeach()
