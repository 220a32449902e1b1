#pragma once

#include <functional>
#include <string>

namespace api {

/// Receives each piece of a streamed answer as it arrives.
using StreamCallback = std::function<void(const std::string&)>;

}  // namespace api
