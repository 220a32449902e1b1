#include "app/top_level.h"

#include <exception>
#include <iostream>
#include <string>

#include "app/start_menu.h"
#include "console/log.h"
#include "console/term_tty.h"

namespace Corvala {
namespace {

void report(const std::string& line) noexcept {
  try {
    if (Term::is_stdin_tty() && Term::is_stdout_tty()) {
      Log::error(line);
      return;
    }
  } catch (...) {
    // Falls through to the plain line.
  }
  std::cout << line << std::endl;
}

}  // namespace

void run_top_level(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    report(std::string("An uncaught error occurred: ") + e.what());
  } catch (...) {
    report("An unknown error occurred.");
  }
}

void run_program() {
  run_top_level([] {
    // Checks both streams, records the terminal's initial modes for every
    // later guard and gives them back at once.
    { Term::Guard console(false, false, false); }
    pre_settings();
  });
}

}  // namespace Corvala
