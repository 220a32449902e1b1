/*
 * Writes and reads whole files for the tests in binary mode, so line ends are not translated.
 */
#include "common/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test {

void write_file(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A failed open is caught here too, because it already puts the stream in a failed state.
  if (!out) throw std::runtime_error("cannot write the test file " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test
