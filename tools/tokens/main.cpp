// tokens [--count] ENCODING FILE
//
// Prints the token ids of the file's bytes on one line, separated by single
// blanks; with --count, the number of tokens and the milliseconds spent
// encoding (not loading the encoding), separated by a blank. Errors go to
// standard error as one line: status 1 for a file or text that cannot be
// encoded, 2 for bad arguments.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tokenizer/encoding.h"

namespace {

const std::map<std::string, EncodingKind> kEncodings = {
    {"cl100k_base", CL100K_BASE},
    {"o200k_base", O200K_BASE},
    {"p50k_base", P50K_BASE},
    {"p50k_edit", P50K_EDIT},
    {"r50k_base", R50K_BASE},
};

int usage() {
  std::cerr << "usage: tokens [--count] cl100k_base|o200k_base|p50k_base|p50k_edit|r50k_base FILE\n";
  return 2;
}

// The file's bytes; false with `error` set when it cannot be read.
bool read_file(const std::string& path, std::string& text, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = "Cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  // A folder opens but cannot be read.
  if (std::ferror(file.get())) {
    error = "Cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool count = false;
  if (!args.empty() && args[0] == "--count") {
    count = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) return usage();
  const auto kind = kEncodings.find(args[0]);
  if (kind == kEncodings.end()) return usage();

  try {
    std::string text, error;
    if (!read_file(args[1], text, error)) {
      std::cerr << error << '\n';
      return 1;
    }
    const auto encoding = shared_encoding(kind->second);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<int> tokens = encoding->encode(text, {}, {"all"});
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;

    if (count) {
      std::printf("%zu %.3f\n", tokens.size(), spent.count());
      return 0;
    }
    std::string line;
    line.reserve(tokens.size() * 6 + 1);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i > 0) line += ' ';
      line += std::to_string(tokens[i]);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
