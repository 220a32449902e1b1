// The model catalogue: limits and encodings by prefix, the chat-model test,
// and token counts of texts and of chat messages.

#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/models.h"

namespace {

// Runs f and turns its outcome into a string, so one EXPECT_EQ covers both a call that does not
// throw and one that throws with the wrong text. Only std::invalid_argument and its subclasses are
// caught; an exception of another type leaves the helper and fails the test through GoogleTest.
template <typename F>
std::string error_of(F&& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "no error";
}

// Holds three look-ups against one table: the limit, the encoding and the chat flag of a name.
// They are separate answers, so a name can lack a limit and still have an encoding: "gpt-3" must
// give CL100K_BASE from get_encoding while get_max_tokens throws for it.
TEST(Models, LimitsEncodingsAndChatFlagByPrefix) {
  struct Row {
    std::string model;
    std::optional<std::uint32_t> limit;  // none: not in the limit table
    std::optional<EncodingKind> encoding;
    bool chat;
  };
  // Several rows only pass if the more specific prefix is preferred. "gpt-4-32k-0613" also begins
  // with "gpt-4", which would give 8191 instead of 32767, and "gpt-3.5-turbo-16k" begins with
  // "gpt-3.5-turbo", which would give 4095 instead of 16383. A new row in the catalogue can break
  // such a pair without touching either of its names.
  const Row rows[] = {
      {"gpt-4-32k-0613", 32767, CL100K_BASE, true},                // dated names find their family
      {"gpt-4-0613", 8191, CL100K_BASE, true},                     //
      {"gpt-4", 8191, CL100K_BASE, true},                          //
      {"gpt-3.5-turbo-16k", 16383, CL100K_BASE, true},             // before the shorter prefix
      {"gpt-3.5-turbo-0613", 4095, CL100K_BASE, true},             //
      {"gpt-3.5", std::nullopt, CL100K_BASE, true},                // chat, but no limit entry
      {"gpt-3", std::nullopt, CL100K_BASE, false},                 // "gpt-" gives only the encoding
      {"text-davinci-003", 4095, P50K_BASE, false},                //
      {"text-davinci-002", 4095, P50K_BASE, false},                //
      {"text-davinci-001", 2047, R50K_BASE, false},                //
      {"text-curie-001", 2047, R50K_BASE, false},                  //
      {"text-babbage-001", 2047, R50K_BASE, false},                //
      {"text-ada-001", 2047, R50K_BASE, false},                    //
      {"davinci:ft-personal-2023-05-01", 2047, R50K_BASE, false},  // fine-tuned names
      {"curie:ft-acme-2023", 2047, R50K_BASE, false},              //
      {"babbage", 2047, R50K_BASE, false},                         //
      {"ada", 2047, R50K_BASE, false},                             //
      {"adams", 2047, R50K_BASE, false},                           // any name with the prefix
      {"code-davinci-002", 8000, P50K_BASE, false},                //
      {"code-cushman-001", 2047, P50K_BASE, false},                //
      {"text-davinci-edit-001", 2047, P50K_EDIT, false},           //
      {"code-davinci-edit-001", 2047, P50K_EDIT, false},           // not taken by "code-davinci-00"
      {"text-embedding-ada-002", 8190, CL100K_BASE, false},        //
      {"text-similarity-curie-001", 2045, R50K_BASE, false},       //
      {"text-search-ada-doc-001", 2045, R50K_BASE, false},         //
      {"code-search-babbage-code-001", 2045, R50K_BASE, false},    //
      // Names that no row knows go to the chat endpoint, counted with
      // o200k_base, with no limit of their own.
      {"", std::nullopt, O200K_BASE, true},             //
      {"GPT-4", std::nullopt, O200K_BASE, true},        // prefixes are case-sensitive
      {"llama3.1:8b", std::nullopt, O200K_BASE, true},  //
  };
  for (const Row& row : rows) {
    // The checks of all rows share the same source lines, so the trace is what tells which model
    // failed.
    SCOPED_TRACE(row.model);
    // The failure text ends with the name exactly as it was passed. For the empty name the
    // expected text therefore stops after the colon and its space.
    const std::string invalid = "Invalid model name: " + row.model;
    if (row.limit) {
      EXPECT_EQ(api::get_max_tokens(row.model), *row.limit);
    } else {
      // A missing limit has to be reported by an exception, not by a zero that a caller might use
      // as a budget.
      EXPECT_EQ(error_of([&] { api::get_max_tokens(row.model); }), invalid);
    }
    if (row.encoding) {
      EXPECT_EQ(api::get_encoding(row.model), *row.encoding);
    } else {
      EXPECT_EQ(error_of([&] { api::get_encoding(row.model); }), invalid);
    }
    EXPECT_EQ(api::is_chat_model(row.model), row.chat);
  }
}

// Checks the full ModelInfo of a name and then that the older single-value functions agree with
// it. A max_output of 0 stands in the embedding rows and in the rows kept from the older table,
// such as "gpt-4-0613", which have no separate figure for the largest answer.
TEST(Models, TodaysFamiliesTakeThePublishedFigures) {
  using api::Endpoint;
  struct Row {
    std::string model;
    std::uint32_t context;
    std::uint32_t max_output;
    EncodingKind encoding;
    Endpoint endpoint;
    bool reasoning;
  };
  // Neighbouring names differ in more than size, so a match on too short a prefix shows up here.
  // "gpt-5.4-mini" must give 400000 and not the 1050000 of "gpt-5.4", and "gpt-5-chat-latest" must
  // not inherit the reasoning flag of "gpt-5". For the "ft:" names the part after that mark is
  // what selects the row: "ft:davinci-002:acme::2" gives the same figures as "davinci-002", not
  // the 2047 of the old "davinci" names.
  const Row rows[] = {
      {"gpt-4o", 128000, 16384, O200K_BASE, Endpoint::chat, false},             // before "gpt-4"
      {"gpt-4o-2024-08-06", 128000, 16384, O200K_BASE, Endpoint::chat, false},  //
      {"gpt-4o-2024-05-13", 128000, 4096, O200K_BASE, Endpoint::chat,
       false},                                                            // the first snapshot answers less
      {"gpt-4o-mini", 128000, 16384, O200K_BASE, Endpoint::chat, false},  //
      {"chatgpt-4o-latest", 128000, 16384, O200K_BASE, Endpoint::chat, false},    //
      {"gpt-4-turbo", 128000, 4096, CL100K_BASE, Endpoint::chat, false},          //
      {"gpt-4-turbo-preview", 128000, 4096, CL100K_BASE, Endpoint::chat, false},  //
      {"gpt-4-1106-preview", 128000, 4096, CL100K_BASE, Endpoint::chat, false},   //
      {"gpt-4.1", 1047576, 32768, O200K_BASE, Endpoint::chat, false},             //
      {"gpt-4.1-nano-2025-04-14", 1047576, 32768, O200K_BASE, Endpoint::chat, false},
      {"gpt-4.5-preview", 128000, 16384, O200K_BASE, Endpoint::chat, false},      //
      {"o1", 200000, 100000, O200K_BASE, Endpoint::chat, true},                   //
      {"o1-mini", 128000, 65536, O200K_BASE, Endpoint::chat, true},               //
      {"o3", 200000, 100000, O200K_BASE, Endpoint::chat, true},                   //
      {"o3-mini-2025-01-31", 200000, 100000, O200K_BASE, Endpoint::chat, true},   //
      {"o4-mini", 200000, 100000, O200K_BASE, Endpoint::chat, true},              //
      {"gpt-5", 400000, 128000, O200K_BASE, Endpoint::chat, true},                //
      {"gpt-5-mini", 400000, 128000, O200K_BASE, Endpoint::chat, true},           //
      {"gpt-5.2", 400000, 128000, O200K_BASE, Endpoint::chat, true},              // later point releases
      {"gpt-5.4-2026-03-05", 1050000, 128000, O200K_BASE, Endpoint::chat, true},  //
      {"gpt-5.4-mini", 400000, 128000, O200K_BASE, Endpoint::chat, true},         //
      {"gpt-5-chat-latest", 128000, 16384, O200K_BASE, Endpoint::chat, false},    // no reasoning
      {"gpt-5.3-chat-latest", 128000, 16384, O200K_BASE, Endpoint::chat, false},  //
      {"gpt-3.5-turbo-instruct", 4096, 4096, CL100K_BASE, Endpoint::completions, false},
      {"babbage-002", 16384, 16384, CL100K_BASE, Endpoint::completions, false},  // before "babbage"
      {"davinci-002", 16384, 16384, CL100K_BASE, Endpoint::completions, false},  //
      {"text-embedding-3-small", 8190, 0, CL100K_BASE, Endpoint::completions, false},
      {"text-embedding-3-large", 8190, 0, CL100K_BASE, Endpoint::completions, false},
      // A fine-tuned model takes its base model's row.
      {"ft:gpt-4o-mini-2024-07-18:acme::9abc", 128000, 16384, O200K_BASE, Endpoint::chat, false},
      {"ft:o4-mini-2025-04-16:acme:support:7xyz", 200000, 100000, O200K_BASE, Endpoint::chat, true},
      {"ft:gpt-3.5-turbo-0125:acme::1", 4095, 0, CL100K_BASE, Endpoint::chat, false},
      {"ft:davinci-002:acme::2", 16384, 16384, CL100K_BASE, Endpoint::completions, false},
      // The old rows are as they were.
      {"gpt-4-0613", 8191, 0, CL100K_BASE, Endpoint::chat, false},     //
      {"gpt-3.5-turbo", 4095, 0, CL100K_BASE, Endpoint::chat, false},  //
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    // Called without rows of the caller's own, so the answer comes from the built-in catalogue
    // alone.
    const api::ModelInfo info = api::model_info(row.model);
    EXPECT_EQ(info.context, row.context);
    EXPECT_EQ(info.max_output, row.max_output);
    EXPECT_EQ(info.encoding, row.encoding);
    EXPECT_EQ(info.endpoint, row.endpoint);
    EXPECT_EQ(info.reasoning, row.reasoning);
    EXPECT_FALSE(info.refused);
    // The context of each row here is above zero, so get_max_tokens must return it and not throw.
    // This ties the older function to the same figure that model_info gives.
    EXPECT_EQ(api::get_max_tokens(row.model), row.context);
    // The chat flag has to follow from the endpoint. The embedding rows carry
    // Endpoint::completions and so must answer false.
    EXPECT_EQ(api::is_chat_model(row.model), row.endpoint == Endpoint::chat);
  }
}

// Rows passed by the caller are searched before the catalogue, and among them the longest matching
// prefix decides. Both rules are needed: "llama-tiny-1b" matches "llama" as well as "llama-tiny"
// and must get 2048, though the shorter prefix is listed first.
TEST(Models, OwnRowsComeFirstAndTheLongestPrefixWins) {
  const api::ModelInfo local{.context = 8192, .encoding = CL100K_BASE};
  const api::ModelInfo small{.context = 2048, .endpoint = api::Endpoint::completions};
  const api::ModelRows custom = {{"llama", local}, {"llama-tiny", small}, {"gpt-4o", small}};
  EXPECT_EQ(api::model_info("llama3", custom).context, 8192u);
  EXPECT_EQ(api::model_info("llama-tiny-1b", custom).context, 2048u);
  // The caller's shorter "gpt-4o" beats whatever the catalogue holds for "gpt-4o-mini", which is a
  // chat model there. Length is compared within the caller's rows, not across the two tables.
  EXPECT_EQ(api::model_info("gpt-4o-mini", custom).endpoint, api::Endpoint::completions);
  // The row "gpt-4o" is no prefix of "gpt-4", so the look-up falls back to the catalogue and its
  // 8191.
  EXPECT_EQ(api::model_info("gpt-4", custom).context, 8191u);
  // Found in neither table: the look-up does not throw, and a context of 0 means that no limit is
  // known.
  EXPECT_EQ(api::model_info("mistral", custom).context, 0u);
}

// 7 tokens in cl100k_base, p50k_base and r50k_base alike.
const std::string kSevenTokens = "hello world, this is a test";

// The count depends on the encoding that the model name selects. The seven-token text alone could
// not prove that, as its count is the same in the encodings used, so a second text with differing
// counts is checked too.
TEST(CountTokens, CountsInTheModelsEncoding) {
  EXPECT_EQ(api::count_tokens(kSevenTokens, "gpt-4"), 7u);
  EXPECT_EQ(api::count_tokens(kSevenTokens, "davinci"), 7u);
  EXPECT_EQ(api::count_tokens("", "gpt-3.5-turbo"), 0u);
  // The encodings differ here: "naïve café" is 4 tokens in cl100k_base, 3 in r50k_base.
  EXPECT_EQ(api::count_tokens("naïve café", "gpt-4"), 4u);
  EXPECT_EQ(api::count_tokens("naïve café", "text-curie-001"), 3u);
  // Text that spells a special token is refused, not counted, and the message names the token that
  // was found.
  EXPECT_EQ(error_of([] { api::count_tokens("a <|endoftext|>", "gpt-4"); }),
            "Disallowed special token found: <|endoftext|>");
}

// The expected sum is 3 once, and for each message its content tokens plus 4 for gpt-4 or 5 for
// the other models. A string name adds its own tokens, and then 1 more for gpt-4 or 1 less for the
// others. The three-message row gives 3 + 11 + 13 + 11 = 38, where 13 is 7 + 1 + 1 + 4 for the
// named message.
TEST(CountMessageTokens, AddsFramingPerMessageAndName) {
  using nlohmann::json;
  const json user = {{"role", "user"}, {"content", kSevenTokens}};
  json named = user;
  named["name"] = "Alice";  // one token
  json numbered = user;
  numbered["name"] = 5;  // not a string: no name
  const json assistant = {{"role", "assistant"}, {"content", kSevenTokens}};
  struct Row {
    json messages;
    std::string model;
    std::size_t count;
  };
  // json::array is spelled out because nlohmann::json interprets plain braces by their contents: a
  // list made only of pairs that start with a string becomes an object, not an array.
  const Row rows[] = {
      {json::array(), "gpt-4", 3},                                 // the reply's priming alone
      {json::array(), "gpt-3.5-turbo", 3},                         //
      {json::array({user}), "gpt-4", 3 + 7 + 4},                   //
      {json::array({user}), "gpt-3.5-turbo", 3 + 7 + 5},           //
      {json::array({named}), "gpt-4-0613", 3 + 7 + 1 + 1 + 4},     // a name adds one for gpt-4
      {json::array({named}), "gpt-3.5-turbo", 3 + 7 + 1 - 1 + 5},  // and takes one for the others
      {json::array({numbered}), "gpt-4", 3 + 7 + 4},               //
      {json::array({assistant}), "gpt-4", 3 + 7 + 4},              // the role is not counted
      {json::array({user, named, assistant}), "gpt-4", 3 + 11 + 13 + 11},
      {json::array({user}), "text-davinci-003", 3 + 7 + 5},  // any model of the catalogue
  };
  for (const Row& row : rows) {
    // Rows share messages or models with each other, so both are needed to identify a failing one.
    SCOPED_TRACE(row.messages.dump() + " " + row.model);
    EXPECT_EQ(api::count_message_tokens(row.messages, row.model), row.count);
  }
}

// Pins the exact text for each kind of bad input, checked from the outside in: the list, then each
// message, then its content and name. A message without a role is accepted, which is why the rows
// lacking one fail for another reason.
TEST(CountMessageTokens, RejectsMalformedMessages) {
  using nlohmann::json;
  // In the row with "ok" and 1 the first message is valid, so the failure shows that later
  // messages are checked as well. In the last row the content is fine and the special token sits
  // in the name, which is encoded too and so must be refused in the same way.
  const std::pair<json, std::string> rows[] = {
      {json::object(), "Messages must be an json array."},
      {json("text"), "Messages must be an json array."},
      {json(nullptr), "Messages must be an json array."},
      {json::array({"text"}), "Message must be a json object."},
      {json::array({{{"content", "ok"}}, 1}), "Message must be a json object."},
      {json::array({{{"role", "user"}}}), "Message must contain a valid content field."},
      {json::array({{{"role", "user"}, {"content", 7}}}), "Message must contain a valid content field."},
      {json::array({{{"content", nullptr}}}), "Message must contain a valid content field."},
      {json::array({{{"content", "<|endofprompt|>"}}}), "Disallowed special token found: <|endofprompt|>"},
      {json::array({{{"content", "x"}, {"name", "<|endoftext|>"}}}),
       "Disallowed special token found: <|endoftext|>"},
  };
  for (const auto& [messages, message] : rows) {
    SCOPED_TRACE(messages.dump());
    EXPECT_EQ(error_of([&] { api::count_message_tokens(messages, "gpt-4"); }), message);
  }
}

}  // namespace
