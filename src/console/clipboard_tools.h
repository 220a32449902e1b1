#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace clipboard::detail {

/// A program that prints the clipboard's text, started without a shell. It is used when it is
/// installed (found on PATH, or at the path given) and `display_variable` (when not empty) is
/// set in the environment.
struct Tool {
  std::string program;
  std::vector<std::string> arguments;
  std::string display_variable;
};

struct Options {
  std::vector<Tool> tools;
  int attempts = 5;
  std::chrono::milliseconds retry_delay{20};
  /// How long one attempt may take before the tool is killed.
  std::chrono::milliseconds timeout{2000};
};

/// The tools of this platform, most specific first.
Options platform_options();

/// Whether one of the tools of `options` is usable.
bool any_usable(const Options& options);

/// Runs the first usable tool of `options`. Its output when it exits with status 0; empty when
/// no tool is usable or the tool ends with another status (no text on the clipboard). Throws
/// std::runtime_error "Cannot lock clipboard" when every attempt failed to start the tool, saw
/// it killed by a signal or timed out.
std::string get_text(const Options& options);

}  // namespace clipboard::detail
