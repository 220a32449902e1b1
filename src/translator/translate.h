#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace config {
class Config;
}

namespace translator {

/// How long a round waits after the service reported a rate limit.
inline constexpr std::chrono::milliseconds rate_limit_pause = std::chrono::seconds(60);

/// How long one request may take.
inline constexpr std::chrono::seconds request_timeout = std::chrono::seconds(40);

/// Translates every chunk into `language` with the configured model, sending
/// up to `max_connections` (at least 1) streamed requests at once and sending
/// failed chunks again in the next round, and gives the translations in chunk
/// order. A key that the service calls invalid or out of quota is dropped for
/// the next one; with no other key left the call throws curl::request_failed.
/// Also throws what building a request throws (util::max_tokens_exceeded for
/// a chunk too long for the model, std::invalid_argument for an unknown model)
/// and what the multi handle throws. `pause` and `timeout` replace the
/// rate-limit pause and the request timeout in tests.
std::vector<std::string> translate(const std::vector<std::string>& chunks, const std::string& language,
                                   const std::string& instructions, std::uint32_t max_connections,
                                   const config::Config& config,
                                   std::chrono::milliseconds pause = rate_limit_pause,
                                   std::chrono::seconds timeout = request_timeout);

/// The instruction sent before every chunk.
std::string translation_prompt(const std::string& language, const std::string& instructions);

}  // namespace translator
