#pragma once

#include <algorithm>
#include <list>
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace chat {
class Messages;
}

namespace db {

/// An ordered store of shared records, oldest first.
template <class T>
class MemoryAdaptor {
 public:
  MemoryAdaptor() = default;
  MemoryAdaptor(const MemoryAdaptor&) = default;
  virtual ~MemoryAdaptor() = default;

  /// Replaces the own list by a copy of the other's pointers.
  virtual MemoryAdaptor& operator=(const MemoryAdaptor& other) {
    if (this != &other) items = other.items;
    return *this;
  }

  /// True when both hold the same record objects in the same order (identity,
  /// not content).
  virtual bool operator==(const MemoryAdaptor& other) const {
    return items.size() == other.items.size() && std::equal(items.begin(), items.end(), other.items.begin());
  }

  virtual chat::Messages to_messages() const = 0;
  virtual nlohmann::json to_json() const = 0;

  /// Open to the owners, who append at the end, remove the newest or clear it.
  std::list<std::shared_ptr<T>> items;
};

}  // namespace db
