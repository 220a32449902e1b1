#include "memory/time_text.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string_view>

namespace util {
namespace {

// Reads an optional sign and at least one digit, stopping at the first other
// character, as std::stoi does; gives nothing when there are no digits.
std::optional<int> read_number(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::string format(const std::tm& local, const char* pattern) {
  char buffer[128];
  const std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &local);
  return std::string(buffer, length);
}

}  // namespace

std::string time_text(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  const std::string time = format(local, "%Y-%m-%d %H:%M:%S");

  // "%z" is a sign, two digits of hours and two of minutes, e.g. "+0530".
  const std::string zone = format(local, "%z");
  const std::string_view view(zone);
  const std::optional<int> hours = read_number(view.substr(0, 3));
  const std::optional<int> minutes = read_number(view.substr(std::min<std::size_t>(3, view.size()), 2));
  if (!hours || !minutes) return time;
  const int offset = zone.front() == '-' ? *hours * 60 - *minutes : *hours * 60 + *minutes;

  std::string text = "UTC";
  const int whole_hours = offset / 60;
  const int rest = offset % 60;
  if (whole_hours >= 0) text += '+';
  text += std::to_string(whole_hours);
  if (rest > 0) text += ':' + std::to_string(rest);
  text += ' ';
  text += time;
  return text;
}

}  // namespace util
