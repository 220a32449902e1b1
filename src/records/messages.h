#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chat {

/// The roles of a message.
namespace role {
inline constexpr std::int32_t system = 0;
inline constexpr std::int32_t user = 1;
inline constexpr std::int32_t assistant = 2;
}  // namespace role

/// The role-tagged conversation sent with a request: (content, role) pairs in order.
class Messages {
 public:
  using Message = std::pair<std::string, std::int32_t>;
  using const_iterator = std::vector<Message>::const_iterator;

  Messages() = default;
  explicit Messages(std::vector<Message> messages) : messages_(std::move(messages)) {}
  virtual ~Messages() = default;

  void append(std::string content, std::int32_t role) { messages_.emplace_back(std::move(content), role); }

  const_iterator begin() const { return messages_.begin(); }
  const_iterator end() const { return messages_.end(); }
  std::size_t size() const { return messages_.size(); }
  bool empty() const { return messages_.empty(); }

 private:
  std::vector<Message> messages_;
};

}  // namespace chat
