// Runs the line editor once in whatever terminal it is started in, prints the text it gave
// and waits for one more line before it ends, so that a test can read the screen. Arguments
// after the first are printed as lines of earlier output before the editor starts.
#include <iostream>
#include <string>
#include <vector>

#include "console/line_editor.h"

int main(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) std::cout << argv[i] << "\n";
  std::vector<std::string> history{"earlier"};
  try {
    const std::string text = line_editor::read("> ", history);
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::cout << "RESULT[" << shown << "] HISTORY " << history.size() << std::endl;
  } catch (const std::exception& e) {
    std::cout << "ERROR[" << e.what() << "]" << std::endl;
  }
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
