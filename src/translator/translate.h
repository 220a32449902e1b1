#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace config {
class Config;
}

namespace translator {

/// How the scheduler paces its rounds and bounds its requests; tests shorten them.
struct Pacing {
  /// The wait after a round in which the service reported a rate limit.
  std::chrono::milliseconds rate_limit_pause = std::chrono::seconds(60);
  /// The connect time and the stall that fail a request.
  std::chrono::seconds request_timeout{40};
  /// The longest one request may take from start to end of its answer.
  std::chrono::milliseconds request_total = std::chrono::minutes(10);
  /// The wait after a round in which every request failed; it doubles with
  /// each such round that follows, up to `longest_retry_wait`.
  std::chrono::milliseconds first_retry_wait = std::chrono::seconds(1);
  std::chrono::milliseconds longest_retry_wait = std::chrono::seconds(30);
};

/// What a translation gave: one entry per chunk, in chunk order, nullopt for
/// a chunk that was not translated, and why the translation ended early
/// (empty when every chunk was translated).
struct Translation {
  std::vector<std::optional<std::string>> chunks;
  std::string stopped;
};

/// Translates every chunk into `language` with the configured model, sending
/// up to `max_connections` (at least 1) streamed requests at once and sending
/// failed chunks again in the next round. A key that the service calls
/// invalid or out of quota is dropped for the next one. The translation ends
/// early, keeping every finished answer, on Ctrl+C ("Translation cancelled
/// manually."), when a dropped key was the last one, and at a chunk whose
/// request cannot be built (a chunk too long for the model, a model outside
/// the catalogue: the builder's message), before that chunk's round is sent.
/// Throws what the multi handle throws.
Translation translate(const std::vector<std::string>& chunks, const std::string& language,
                      const std::string& instructions, std::uint32_t max_connections, const config::Config& config,
                      const Pacing& pacing = {});

/// The instruction sent before every chunk.
std::string translation_prompt(const std::string& language, const std::string& instructions);

}  // namespace translator
