#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/term_color.h"

namespace Log {

inline constexpr Term::Color path_color{125, 225, 255};
inline constexpr Term::Color choice_color{255, 200, 0};
inline constexpr Term::Color key_color{70, 200, 255};
inline constexpr Term::Color user_color{175, 200, 255};
inline constexpr Term::Color bot_color{175, 255, 225};

/// A progress or error message of a loader or saver, handed to the caller's callback.
/// Levels in use: 0 information, 2 error.
template <typename P>
class LogMsg {
 public:
  LogMsg(std::int32_t level, std::string message, std::optional<P> path = std::nullopt)
      : level(level), message(std::move(message)), path(std::move(path)) {}
  virtual ~LogMsg() = default;
  LogMsg(const LogMsg&) = default;
  LogMsg& operator=(const LogMsg&) = default;

  std::int32_t level;
  std::string message;
  std::optional<P> path;
};

using LogCallback = std::function<void(const LogMsg<std::filesystem::path>&)>;

/// Writes `text` unchanged to standard output; with `reset` then the default foreground and
/// background colours and ESC[0m; with `newline` then a line end. Output is flushed.
/// Throws Term::Exception (the TTY message) when standard input or output is not a terminal;
/// nothing is written then.
void print(const std::string& text, bool newline = true, bool reset = true);

/// print(fg_color(color) + text, newline, reset on).
void print_colored(const std::string& text, const Term::Color& color, bool newline = true);

void error(const std::string& text, bool newline = true);    // red, code 1
void warning(const std::string& text, bool newline = true);  // yellow, code 3
void info(const std::string& text, bool newline = true);     // gray, code 60

/// A path as shown in messages: the path colour sequence, then the path (its narrow string)
/// between double quotes. Text appended after it stays in the path colour.
std::string quoted_path(const std::filesystem::path& path);

/// `text` in `color`, then the default foreground colour again: a coloured word inside a line.
std::string in_color(const std::string& text, const Term::Color& color);

/// Pieces of a question: an answer the user can type, in the choice colour,
/// and the name of a key to press, in the key colour.
std::string choice(const std::string& answer);
std::string key(const std::string& name);

/// The two error lines that report a failed step on a file: `action` followed by the quoted path,
/// then "Reason: " and `reason`.
void path_error(const std::string& action, const std::filesystem::path& path, const std::string& reason);

/// n colours running through the key colours (at least two); each segment of n / (size - 1)
/// entries goes from one key colour to the next, both ends included.
std::vector<Term::RGB> make_gradient(const std::vector<Term::RGB>& colors, std::size_t n);

/// Prints `text` with colours taken from `colors`, line by line or byte by byte; no line end.
void print_gradient(const std::string& text, const std::vector<Term::RGB>& colors, bool by_line = false);

/// "₪ " in red, then `text` in a red-to-yellow gradient, then a line end when `newline`.
void print_stop_line(const std::string& text, bool newline = true);

/// The standard log callbacks: information lines (and a "Config file: " line with the path when
/// the message has one); print_config_load_msg turns level 2 into "Error loading config file: "
/// error lines and ignores other levels; print_document_msg labels the path "Document file: ".
void print_config_msg(const LogMsg<std::filesystem::path>& msg);
void print_config_load_msg(const LogMsg<std::filesystem::path>& msg);
void print_document_msg(const LogMsg<std::filesystem::path>& msg);

}  // namespace Log
