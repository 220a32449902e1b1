/*
 * Builds the opening prompt of a chat request and checks which older exchanges or documents it
 * quotes for reference. The fixture holds a history of three exchanges, and completion() makes a
 * request over it; the tests change one or the other, call build_initial() through built() and
 * compare full_initial(). What is quoted depends on the cosine between stored embeddings and those
 * of the newest input, so the small vectors here are chosen to score 0 or 1. The last tests cover
 * a history without entries and embeddings of differing length.
 */
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/completion.h"
#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "time_zone.h"

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr std::int64_t kT0 = 1'700'000'000'000;

std::shared_ptr<chat::Exchange> exchange(const std::string& input, std::vector<float> embeddings,
                                         std::int64_t time_stamp, const std::string& response = "") {
  auto e = std::make_shared<chat::Exchange>(input, std::move(embeddings), time_stamp);
  e->set_response(response);
  return e;
}

class BuildInitial : public test::TimeZoneTest {
 protected:
  // The newest exchange's input points along {0, 1}: the old one alike is the
  // one to quote, the other not.
  void SetUp() override {
    // The base fixture is set up first; the expected texts contain local times written as UTC+0.
    test::TimeZoneTest::SetUp();
    history_->items = {
        exchange("alike", {0, 2}, kT0, "its answer"),
        exchange("unlike", {1, 0}, kT0 + 60'000, "other answer"),
        exchange("current", {0, 1}, kT0 + 120'000),
    };
  }

  // A request over that history, as the chat loop fills it.
  chat::Completion completion() const {
    // The short memory of 1 covers "current" alone, which leaves the two older exchanges as
    // candidates for quoting.
    chat::Completion c;
    c.set_initial("Be kind.\n");
    c.set_chat_history(history_);
    c.set_max_short_memory_length(1);
    c.set_user_prefix("U");
    c.set_bot_prefix("B");
    return c;
  }

  static std::string built(chat::Completion& c) {
    // build_initial() leaves its result in the request, so full_initial() has to be read after it.
    c.build_initial();
    return c.full_initial();
  }

  std::shared_ptr<chat::ExchangeHistory> history_ = std::make_shared<chat::ExchangeHistory>();
};

TEST_F(BuildInitial, QuotesOlderExchangesLikeTheNewestInput) {
  chat::Completion c = completion();
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nU: alike\nB: its answer"
                                "\n\"\"\"\n");
  // Building writes to full_initial() and leaves the configured text as it was, so a request can
  // be built again.
  EXPECT_EQ(c.initial(), "Be kind.\n");
}

TEST_F(BuildInitial, TakesItsSettingsFromTheCompletion) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(chat::Completion&);
  };
  const Case cases[] = {
      {"references off", [](chat::Completion& c) { c.set_max_reference_length(0); }},
      {"every exchange in the short memory", [](chat::Completion& c) { c.set_max_short_memory_length(3); }},
  };
  // Each change alone must remove the quote of "alike": a reference length of 0 leaves no room,
  // and a short memory of 3 holds the whole history, so nothing older remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat::Completion request = completion();
    c.change(request);
    test::expect_prompt_with_time([&] { return built(request); }, "Be kind.\n", "");
  }
}

TEST_F(BuildInitial, SearchResponseSettingReachesTheSearch) {
  // Replaces "alike", so that no input matches any more: {1, 0} against {0, 1} scores 0. The
  // response vector {0, 1} scores 1, and so the switch alone decides whether this exchange is
  // quoted.
  history_->items.front() = exchange("question", {1, 0}, kT0, "matching answer");
  history_->items.front()->set_response_embeddings({0, 1});
  chat::Completion c = completion();
  c.set_search_response(false);
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n", "");
  c.set_search_response(true);
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nU: question\nB: matching answer"
                                "\n\"\"\"\n");
}

TEST_F(BuildInitial, DocumentsReplaceTheExchanges) {
  // "far" scores 0 and "near" scores 1 against the newest input. The history still contains
  // "alike", which would be quoted if no documents were set.
  auto documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>();
  documents->push_back(std::make_shared<doc::Document>("far", std::vector<float>{1, 0}));
  documents->push_back(std::make_shared<doc::Document>("near", std::vector<float>{0, 3}));
  chat::Completion c = completion();
  c.set_documents(documents);
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n",
                                "\nDocuments for reference:\n\"\"\"\nDocument snippet 1: \"near\"\n\"\"\"\n");
}

TEST_F(BuildInitial, EmptyHistoryFailsBeforeBuilding) {
  struct Case {
    const char* name;
    std::shared_ptr<chat::ExchangeHistory> history;
  };
  const Case cases[] = {
      {"empty history", std::make_shared<chat::ExchangeHistory>()},
      {"no history object", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat::Completion request = completion();
    request.set_chat_history(c.history);
    try {
      request.build_initial();
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Field chat_history is empty.");
    }
    // The failed call leaves the initial text in place, with nothing added to it.
    EXPECT_EQ(request.full_initial(), "Be kind.\n");
  }
}

// Embeddings of another length come from another embeddings model: they are
// never compared, and counted so that the chat can say why.
TEST_F(BuildInitial, LeavesOutAndCountsEntriesOfAnotherEmbeddingLength) {
  history_->items.insert(history_->items.begin(), exchange("other model", {0, 1, 0}, kT0 - 60'000, "x"));
  // The insertion above moved "alike" to second place. The pointer refers to the same exchange as
  // the history does, so the vector set through it is seen by the search.
  const auto alike = *std::next(history_->items.begin());
  alike->set_response_embeddings({0, 1, 0});  // "alike" stays, without its response vector
  chat::Completion c = completion();
  c.set_search_response(true);
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n",
                                "\nChat exchanges for reference:\n\"\"\"\n"
                                "UTC+0 2023-11-14 22:13:20\nU: alike\nB: its answer"
                                "\n\"\"\"\n");
  // One for the input of "other model" and one for the response vector of "alike".
  EXPECT_EQ(c.other_length_entries(), 2u);
  EXPECT_EQ(alike->response_embeddings(), (std::vector<float>{0, 1, 0}));  // the history is left alone

  auto documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>();
  documents->push_back(std::make_shared<doc::Document>("old model", std::vector<float>{0, 1, 0}));
  documents->push_back(std::make_shared<doc::Document>("near", std::vector<float>{0, 3}));
  // The same request is built a second time, now with documents in place of the exchanges.
  c.set_documents(documents);
  test::expect_prompt_with_time([&] { return built(c); }, "Be kind.\n",
                                "\nDocuments for reference:\n\"\"\"\nDocument snippet 1: \"near\"\n\"\"\"\n");
  // The count starts afresh with each build: only "old model" is in it, not the 2 from before.
  EXPECT_EQ(c.other_length_entries(), 1u);
}

}  // namespace
