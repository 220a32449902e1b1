#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"

namespace test {

// Texts whose written form takes every rule of the JSON writer: escapes,
// control characters, multi-byte UTF-8 and each kind of ill-formed UTF-8.
inline const std::vector<std::string>& tricky_texts() {
  static const std::vector<std::string> texts = {
      "plain ASCII text",
      "quote \" backslash \\ slash / ",
      "\b\f\n\r\t and \x01\x1f\x7f",
      std::string("nul \0 inside", 12),
      "über naïve 日本語 😀 \u2028 \xEF\xBF\xBD",
      "lone continuation \x80 here",
      "cut short \xE2\x82",
      "overlong \xC0\xAF and \xE0\x80\xAF",
      "surrogate \xED\xA0\x80 and past the range \xF4\x90\x80\x80",
      "bad lead \xF5\xFF then ok",
      "two-byte lead then ASCII \xC3( and three-byte lead \xE2\x28\xA1",
      "four-byte cut \xF0\x9F\x98",
      "",
  };
  return texts;
}

// Floats whose bits matter: signed zeros, NaNs, infinities, subnormals, limits.
inline std::vector<float> tricky_floats() {
  return {0.0f,
          -0.0f,
          1.0f,
          -2.5f,
          std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN(),
          std::bit_cast<float>(std::uint32_t{0xFFC00001}),
          std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::max(),
          std::numeric_limits<float>::lowest(),
          0.1f};
}

// One exchange per text, cycling through the shapes a history holds: answered
// with both vectors, answered without response vector, unanswered, empty vectors.
inline chat::ExchangeHistory tricky_history() {
  chat::ExchangeHistory history;
  const auto& texts = tricky_texts();
  const std::int64_t stamps[] = {1700000000000, -1, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), 0};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto exchange = std::make_shared<chat::Exchange>(texts[i], i % 4 == 3 ? std::vector<float>{} : tricky_floats(),
                                                     stamps[i % 5]);
    if (i % 4 != 2) exchange->set_response(texts[(i + 1) % texts.size()] + " answer");
    if (i % 4 == 0) exchange->set_response_embeddings(tricky_floats());
    history.items.push_back(std::move(exchange));
  }
  return history;
}

inline std::vector<std::shared_ptr<doc::Document>> tricky_documents() {
  std::vector<std::shared_ptr<doc::Document>> documents;
  for (std::size_t i = 0; i < tricky_texts().size(); ++i)
    documents.push_back(std::make_shared<doc::Document>(tricky_texts()[i],
                                                        i % 3 == 2 ? std::vector<float>{} : tricky_floats()));
  return documents;
}

}  // namespace test
