#pragma once

#include <cstdint>

#include "tokenizer/encoding.h"

namespace api {

/// The endpoint a model is sent to: "/v1/chat/completions" with a "messages"
/// list, or "/v1/completions" with one "prompt" text.
enum class Endpoint { chat, completions };

/// What the model catalogue knows of a model.
struct ModelInfo {
  /// Tokens of prompt plus answer; 0 when there is no local limit (the server decides).
  std::uint32_t context = 0;
  /// The largest answer the model gives; 0 when only the context bounds it.
  std::uint32_t max_output = 0;
  EncodingKind encoding = O200K_BASE;
  Endpoint endpoint = Endpoint::chat;
  /// Reasoning models take "max_completion_tokens" and refuse the sampling settings.
  bool reasoning = false;
  /// Set for the "gpt-3" names that no model of the service has, which the
  /// request builders refuse as "Invalid model name: " + name.
  bool refused = false;
};

}  // namespace api
