/*
 * Checks chat::ExchangeHistory as a list of shared chat::Exchange objects and as a JSON array. The
 * small tests build histories by assigning to items and look at the messages, the window given by
 * last, and equality, all of which depend on which objects are shared. The final test writes
 * random exchanges to a file, parses it again and compares every field, taking floats by their
 * bits.
 */
#include "records/exchange_history.h"

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "records/messages.h"

namespace {

using nlohmann::json;

// An empty response means set_response is never called, which gives an exchange still waiting for
// its answer. The vector and time stamp are fixed because the tests using this helper don't look
// at them.
std::shared_ptr<chat::Exchange> make_exchange(const std::string& input, const std::string& response = "") {
  auto exchange = std::make_shared<chat::Exchange>(input, std::vector<float>{1.0f}, 1);
  if (!response.empty()) exchange->set_response(response);
  return exchange;
}

// Copies the pointers, not the exchanges, so comparing two results tells whether they hold the
// same objects in the same order.
std::vector<std::shared_ptr<chat::Exchange>> items_of(const chat::ExchangeHistory& history) {
  return {history.items.begin(), history.items.end()};
}

TEST(ExchangeHistory, ToMessagesSkipsMissingResponses) {
  chat::ExchangeHistory history;
  history.items = {make_exchange("one", "first"), make_exchange("two"), make_exchange("three", "third")};
  const chat::Messages messages = history.to_messages();
  // Inputs carry 1 and responses 2. The second exchange adds only its input, so three exchanges
  // give five messages and two inputs stand next to each other.
  const std::vector<chat::Messages::Message> expected = {
      {"one", 1}, {"first", 2}, {"two", 1}, {"three", 1}, {"third", 2}};
  EXPECT_EQ(std::vector<chat::Messages::Message>(messages.begin(), messages.end()), expected);
}

TEST(ExchangeHistory, EmptyHistoryRoundTrips) {
  EXPECT_EQ(chat::ExchangeHistory().to_json().dump(), "[]");
  EXPECT_TRUE(chat::ExchangeHistory(json::parse("[]")).items.empty());
}

// A bare 5 would be refused with "Argument is not an object.", so the message expected in the last
// row shows that reading stopped at the second element.
TEST(ExchangeHistory, ReadFailsWholeOnFirstBadElement) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {R"({})", "Argument is not an array."},    // an object
      {R"(null)", "Argument is not an array."},  // null
      // The second element fails; the third, also bad, is never reached.
      {R"([{"input":"a","input_embeddings":[],"time_stamp":1},{"input":1},5])", "Key input is not a string."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    try {
      chat::ExchangeHistory history(json::parse(c.text));
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ExchangeHistory, LastSharesTheNewestExchanges) {
  chat::ExchangeHistory history;
  history.items = {make_exchange("a"), make_exchange("b"), make_exchange("c")};
  const auto all = items_of(history);
  const struct {
    std::size_t n;
    std::vector<std::shared_ptr<chat::Exchange>> expected;
  } kCases[] = {
      {0, {}},                // nothing
      {1, {all[2]}},          // the newest alone
      {2, {all[1], all[2]}},  // kept in order
      {3, all},               // exactly the size
      {10, all},              // more than the size
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(items_of(*history.last(c.n)), c.expected);
  }
  // The window shares the objects: a response set through it is seen in the history.
  history.last(1)->items.front()->set_response("seen");
  EXPECT_EQ(history.items.back()->response(), "seen");
}

TEST(ExchangeHistory, EqualityIsByIdentity) {
  chat::ExchangeHistory first;
  first.items = {make_exchange("a"), make_exchange("b")};
  chat::ExchangeHistory copy;
  // Assigned after construction, so that the assignment operator is used and not the copy
  // constructor.
  copy = first;
  EXPECT_TRUE(copy == first);

  chat::ExchangeHistory lookalike;
  lookalike.items = {make_exchange("a"), make_exchange("b")};
  EXPECT_FALSE(lookalike == first);

  chat::ExchangeHistory shorter;
  // A strict prefix of first: the one pointer it holds matches, so only the length can tell them
  // apart.
  shorter.items = {first.items.front()};
  EXPECT_FALSE(shorter == first);

  // Assignment through the base replaces the list; assigning an object to itself keeps it.
  db::MemoryAdaptor<chat::Exchange>& base = lookalike;
  base = static_cast<const db::MemoryAdaptor<chat::Exchange>&>(first);
  // The lists had the same length before, so equality by identity, not size, is what proves the
  // pointers were replaced.
  EXPECT_TRUE(lookalike == first);
  base = base;
  EXPECT_EQ(lookalike.items.size(), 2u);
}

// Random bit patterns, NaNs and subnormals included.
std::vector<float> random_floats(std::mt19937& rng, std::size_t n) {
  std::vector<float> values(n);
  // The generator's result type may be wider than 32 bits, and bit_cast needs both sizes equal,
  // hence the cast.
  for (float& v : values) v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
  return values;
}

// NaNs among the random values would make a comparison of float vectors fail even for perfect
// copies.
std::vector<std::uint32_t> bits_of(const std::vector<float>& values) {
  std::vector<std::uint32_t> bits;
  for (float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

TEST(ExchangeHistory, SavedFileReadsBackBitForBit) {
  std::mt19937 rng(7);
  chat::ExchangeHistory history;
  for (int i = 0; i < 20; ++i) {
    // The time stamps run from -1000 to 2345677991, past the 32-bit signed range; the LL suffix
    // keeps the product from overflowing int.
    auto exchange = std::make_shared<chat::Exchange>("input " + std::to_string(i) + " \xc3\xa9\xe2\x82\xac",
                                                     random_floats(rng, 64), -1000 + i * 123456789LL);
    // Remainder 0 leaves the exchange unanswered, 1 gives a response with embeddings, and 2 a
    // response alone, so all three written shapes occur in the file.
    if (i % 3 != 0) exchange->set_response("response " + std::to_string(i));
    if (i % 3 == 1) exchange->set_response_embeddings(random_floats(rng, 64));
    history.items.push_back(exchange);
  }

  test::TempDir dir;
  const auto path = dir / "saved.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(path) << history.to_json().dump(2, ' ', false);
  std::ifstream in(path);
  const chat::ExchangeHistory loaded(json::parse(in));

  // Must stop the test on a mismatch, since the loop advances an iterator over loaded by the
  // length of history.
  ASSERT_EQ(loaded.items.size(), history.items.size());
  auto it = loaded.items.begin();
  for (const auto& original : history.items) {
    const auto& copy = *it++;
    SCOPED_TRACE(original->input());
    EXPECT_EQ(copy->input(), original->input());
    EXPECT_EQ(copy->response(), original->response());
    EXPECT_EQ(copy->time_stamp(), original->time_stamp());
    EXPECT_EQ(bits_of(copy->input_embeddings()), bits_of(original->input_embeddings()));
    EXPECT_EQ(bits_of(copy->response_embeddings()), bits_of(original->response_embeddings()));
  }
}

}  // namespace
