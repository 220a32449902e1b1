#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "console/log.h"

namespace Log {
namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

template <typename Colors>
void print_lines(const std::vector<std::string>& lines, const Colors& color_of_line) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) print_colored(lines[i], color_of_line(i), true);
  print_colored(lines.back(), color_of_line(lines.size() - 1), false);
}

}  // namespace

std::vector<Term::RGB> make_gradient(const std::vector<Term::RGB>& colors, std::size_t n) {
  const std::size_t m = colors.size();
  if (m < 2 || n / (m - 1) < 2)
    throw std::invalid_argument("A gradient needs two colours and two entries for each step between them.");
  const std::size_t c = n / (m - 1);
  std::vector<Term::RGB> out;
  out.reserve(n);
  const auto channel = [](std::uint8_t from, std::uint8_t to, float x) {
    return static_cast<std::uint8_t>(static_cast<float>(to - from) * x + static_cast<float>(from));
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t s = std::min(i / c, m - 2);
    const float x = static_cast<float>(i % c) / static_cast<float>(c - 1);
    const Term::RGB& a = colors[s];
    const Term::RGB& b = colors[s + 1];
    out.push_back({channel(a.r, b.r, x), channel(a.g, b.g, x), channel(a.b, b.b, x)});
  }
  return out;
}

void print_gradient(const std::string& text, const std::vector<Term::RGB>& colors, bool by_line) {
  if (text.empty() || colors.empty()) {
    std::cout << text << std::flush;
    return;
  }
  const std::size_t m = colors.size();
  const std::size_t n = text.size();
  if (m == 1) {
    print_colored(text, colors[0], false);
    return;
  }
  if (n / (m - 1) <= 1) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      print_colored(text.substr(i, 1), colors[std::min(i, m - 1)], false);
    print_colored(text.substr(n - 1), colors[m - 1], false);
    return;
  }
  if (by_line) {
    const std::vector<std::string> lines = split_lines(text);
    const std::size_t count = lines.size();
    if (count == 1) {
      print_colored(lines[0], colors[0], false);
    } else if (count / (m - 1) > 1) {
      const std::vector<Term::RGB> gradient = make_gradient(colors, count);
      print_lines(lines, [&](std::size_t i) { return gradient[i]; });
    } else {
      print_lines(lines,
                  [&](std::size_t i) { return i + 1 == count ? colors[m - 1] : colors[std::min(i, m - 1)]; });
    }
    return;
  }
  const std::vector<Term::RGB> gradient = make_gradient(colors, n);
  for (std::size_t i = 0; i < n; ++i) print_colored(text.substr(i, 1), gradient[i], false);
}

void print_stop_line(const std::string& text, bool newline) {
  const Term::RGB red{255, 50, 50};
  print_colored("₪ ", red, false);
  print_gradient(text, {red, {255, 255, 50}}, false);
  if (newline) print("", true, false);
}

}  // namespace Log
