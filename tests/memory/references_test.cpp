/*
 * Checks the prompts that quote earlier exchanges or document chunks chosen by cosine similarity
 * with a target embedding. The helpers build vectors with a known score, so each test decides in
 * advance what is quoted; the code under test then picks by score, up to a limit, and quotes in
 * time or document order. The build calls go as lambdas to expect_prompt_with_time, which reads
 * the clock before and after each call and accepts either time in the current-time line. Tests for
 * failing searches call the functions directly and check the exception text.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory/references.h"
#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "time_zone.h"

namespace {

using ExchangePtr = std::shared_ptr<chat::Exchange>;
using DocumentPtr = std::shared_ptr<doc::Document>;

// 2023-11-14 22:13:20 UTC and the minutes after it.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kT0 = 1'700'000'000'000;

// It has length 1 and two elements. Against it {0, 1} scores 0, and a vector of three elements
// cannot be compared at all, which the tests use to provoke a search error.
const std::vector<float> kTarget = {1, 0};

// A unit vector whose cosine with kTarget is `score`.
std::vector<float> scoring(double score) {
  // The dot product with {1, 0} is the first element, and the second brings the length to 1: 0.95
  // gives about {0.95, 0.312}. The score must lie between -1 and 1, or the square root is not a
  // number.
  return {static_cast<float>(score), static_cast<float>(std::sqrt(1 - score * score))};
}

// The response is empty by default, which marks an exchange as unanswered; the current input is
// built that way.
ExchangePtr exchange(const std::string& input, std::vector<float> embeddings, std::int64_t time_stamp,
                     const std::string& response = "") {
  auto e = std::make_shared<chat::Exchange>(input, std::move(embeddings), time_stamp);
  e->set_response(response);
  return e;
}

// The list order is kept as given, even where the time stamps disagree with it.
chat::ExchangeHistory history_of(const std::vector<ExchangePtr>& exchanges) {
  chat::ExchangeHistory history;
  history.items.assign(exchanges.begin(), exchanges.end());
  return history;
}

class ExchangeReferences : public test::TimeZoneTest {
 protected:
  // The history's newest exchange is the input being answered; with a short
  // memory of 1 it is never a candidate.
  static std::string build(const chat::ExchangeHistory& history, std::uint32_t max_reference_length,
                           std::uint32_t max_short_memory_length = 1) {
    // The false turns off the search in responses, so the embeddings of the inputs alone decide
    // what is found.
    return prompt::with_exchange_references("Be kind.\n", kTarget, history, false, max_reference_length,
                                            max_short_memory_length, "Me", "You");
  }
};

// The scores are 0.95, 0.81, 0.9 and 0. A limit of 2 keeps 0.95 and 0.9, and these are then put in
// time order, 22:13:20 before 22:15:20; the one from 22:14:20 is left out although it lies between
// them.
TEST_F(ExchangeReferences, QuotesTheBestOldestFirst) {
  const auto history = history_of({
      exchange("best", scoring(0.95), kT0, "answer to best"),
      exchange("weakest", scoring(0.81), kT0 + kMinute, "answer to weakest"),
      exchange("second", scoring(0.9), kT0 + 2 * kMinute, "answer to second"),
      exchange("unrelated", {0, 1}, kT0 + 3 * kMinute, "answer to unrelated"),
      exchange("current", kTarget, kT0 + 4 * kMinute),
  });
  test::expect_prompt_with_time([&] { return build(history, 2); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nMe: best\nYou: answer to best\n\n"
                                "UTC+0 2023-11-14 22:15:20\nMe: second\nYou: answer to second"
                                "\n\"\"\"\n");
}

// Both old exchanges score 1 and the limit of 4 leaves room for both, so the order is the only
// thing that can differ.
TEST_F(ExchangeReferences, OrdersByTimeStampNotByPlaceInHistory) {
  // Time stamps out of list order: the quote follows the time stamps.
  const auto history = history_of({
      exchange("later", kTarget, kT0 + kMinute, "b"),
      exchange("earlier", kTarget, kT0, "a"),
      exchange("current", kTarget, kT0 + 2 * kMinute),
  });
  test::expect_prompt_with_time([&] { return build(history, 4); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nMe: earlier\nYou: a\n\n"
                                "UTC+0 2023-11-14 22:14:20\nMe: later\nYou: b"
                                "\n\"\"\"\n");
}

// Without a response the whole "You: " line is left out, and the closing quotes follow the input
// directly.
TEST_F(ExchangeReferences, UnansweredExchangeGivesTimeAndInputOnly) {
  const auto history = history_of({
      exchange("never answered", kTarget, kT0),
      exchange("current", kTarget, kT0 + kMinute),
  });
  test::expect_prompt_with_time([&] { return build(history, 4); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nMe: never answered"
                                "\n\"\"\"\n");
}

TEST_F(ExchangeReferences, OnlyTheTimeLineWhenNothingIsQuoted) {
  // An old exchange of another size makes any search fail, so these cases
  // also show that no search runs.
  const auto mismatched = exchange("old", {1, 0, 0}, kT0, "x");
  struct Case {
    const char* name;
    chat::ExchangeHistory history;
    std::uint32_t max_reference_length;
    std::uint32_t max_short_memory_length;
  };
  // A limit of 0 turns references off. Two exchanges with a short memory of 2, or one with 3,
  // leave nothing older to search; for the latter a plain unsigned 1 - 3 would wrap to a huge
  // count. The last case has a candidate of the right size, but 0.79 is not similar enough.
  const Case cases[] = {
      {"references off", history_of({mismatched, exchange("current", kTarget, kT0 + kMinute)}), 0, 1},
      {"history as long as the short memory",
       history_of({mismatched, exchange("current", kTarget, kT0 + kMinute)}), 4, 2},
      {"history shorter than the short memory", history_of({exchange("current", kTarget, kT0)}), 4, 3},
      {"nothing similar enough",
       history_of({exchange("old", scoring(0.79), kT0, "x"), exchange("current", kTarget, kT0 + kMinute)}), 4,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::expect_prompt_with_time(
        [&] { return build(c.history, c.max_reference_length, c.max_short_memory_length); }, "Be kind.\n",
        "");
  }
}

TEST_F(ExchangeReferences, SearchErrorsPassThrough) {
  const auto history = history_of({
      exchange("old", {1, 0, 0}, kT0, "x"),
      exchange("current", kTarget, kT0 + kMinute),
  });
  // The message is compared as well as the type, which EXPECT_THROW alone would not do. A call
  // that returns normally reaches ADD_FAILURE, so a swallowed error cannot pass.
  try {
    build(history, 4);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Vectors for cosine similarity must be non-empty and of the same size.");
  }
}

TEST_F(ExchangeReferences, ResponsesAreSearchedWhenAsked) {
  // The input scores 0 and the response, set below, scores 1, so the exchange can be found only
  // through its response.
  auto old = exchange("question", {0, 1}, kT0, "the matching answer");
  old->set_response_embeddings(kTarget);
  const auto history = history_of({old, exchange("current", kTarget, kT0 + kMinute)});
  // The fixture's build always passes false for this switch, so the function is called directly
  // here.
  const auto build_with = [&](bool search_response) {
    return prompt::with_exchange_references("", kTarget, history, search_response, 4, 1, "Me", "You");
  };
  test::expect_prompt_with_time([&] { return build_with(false); }, "", "");
  test::expect_prompt_with_time([&] { return build_with(true); }, "",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nMe: question\nYou: the matching answer"
                                "\n\"\"\"\n");
}

class DocumentReferences : public test::TimeZoneTest {
 protected:
  // Nine chunks; those at 7, 2 and 5 match, in that order of score.
  void SetUp() override {
    // This override replaces the base version, which saves TZ. Without the call old_ would stay
    // empty and TearDown would remove a TZ that had been set before the test.
    test::TimeZoneTest::SetUp();
    // The fillers score 0. Three of them are then replaced in place, so the matching chunks keep
    // their positions among the nine.
    for (int i = 0; i < 9; ++i)
      documents_.push_back(
          std::make_shared<doc::Document>("chunk " + std::to_string(i), std::vector<float>{0, 1}));
    // The quotes inside the text show that a snippet is quoted as it stands, without escaping.
    documents_[7] = std::make_shared<doc::Document>("the \"seventh\" chunk", scoring(0.99));
    documents_[2] = std::make_shared<doc::Document>("the second chunk", scoring(0.85));
    documents_[5] = std::make_shared<doc::Document>("the fifth chunk", scoring(0.9));
  }
  std::vector<DocumentPtr> documents_;
};

TEST_F(DocumentReferences, QuotesTheBestInDocumentOrder) {
  struct Case {
    std::uint32_t max_reference_length;
    const char* block;
  };
  // Snippet numbers count what is quoted, not the place in the list: chunks 2, 5 and 7 become
  // snippets 1, 2 and 3. With a limit of 2 the lowest score, 0.85 at chunk 2, drops out, and chunk
  // 5 becomes snippet 1.
  const Case cases[] = {
      {3,  // all three, numbered in document order
       "Document snippet 1: \"the second chunk\"\n\n"
       "Document snippet 2: \"the fifth chunk\"\n\n"
       "Document snippet 3: \"the \"seventh\" chunk\""},
      {2,  // the two best, still in document order
       "Document snippet 1: \"the fifth chunk\"\n\n"
       "Document snippet 2: \"the \"seventh\" chunk\""},
      {100,  // a limit above the matches quotes the matches
       "Document snippet 1: \"the second chunk\"\n\n"
       "Document snippet 2: \"the fifth chunk\"\n\n"
       "Document snippet 3: \"the \"seventh\" chunk\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_reference_length);
    test::expect_prompt_with_time(
        [&] {
          return prompt::with_document_references("Answer from the snippets.\n", kTarget, documents_,
                                                  c.max_reference_length);
        },
        "Answer from the snippets.\n",
        std::string("\nDocuments for reference:\n\"\"\"\n") + c.block + "\n\"\"\"\n");
  }
}

TEST_F(DocumentReferences, OnlyTheTimeLineWhenNothingIsQuoted) {
  // A chunk of another size would fail a search: none runs with references off.
  documents_.push_back(std::make_shared<doc::Document>("other model", std::vector<float>{1, 0, 0}));
  test::expect_prompt_with_time([&] { return prompt::with_document_references("P", kTarget, documents_, 0); },
                                "P", "");
  // These two calls have references on, but a list with only a score of 0 and an empty list both
  // leave nothing to quote, so no empty block appears.
  const std::vector<DocumentPtr> unrelated = {std::make_shared<doc::Document>("x", std::vector<float>{0, 1})};
  test::expect_prompt_with_time([&] { return prompt::with_document_references("P", kTarget, unrelated, 4); },
                                "P", "");
  test::expect_prompt_with_time([&] { return prompt::with_document_references("P", kTarget, {}, 4); }, "P",
                                "");
}

// One chunk of the wrong size at the end fails the whole call, even though three earlier chunks
// match; there is no partial result.
TEST_F(DocumentReferences, SearchErrorsPassThrough) {
  documents_.push_back(std::make_shared<doc::Document>("other model", std::vector<float>{1, 0, 0}));
  try {
    prompt::with_document_references("P", kTarget, documents_, 4);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Vectors for cosine similarity must be non-empty and of the same size.");
  }
}

// The line feed before the time line is added to an empty text too, so the result then begins with
// it.
TEST(AppendTime, AddsTheCurrentTimeLine) {
  test::expect_prompt_with_time([] { return prompt::append_time("Hello"); }, "Hello", "");
  test::expect_prompt_with_time([] { return prompt::append_time(""); }, "", "");
}

}  // namespace
