/*
 * Puts curl::RequestObject through its paces against a local test::ApiServer: what get, post and
 * delete_ send, and how answers, limits, cancellation and failures come back. A request is built
 * by one of these functions and run by perform(), which returns when the transfer is over and
 * throws if it failed. The fixture gives a test a fresh server and a Body; the reply is set up
 * before perform(), and the body and the recorded requests are read after it. Paced, delayed or
 * broken-off replies stand for slow, stalled and failing servers.
 */
#include "curl/request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

using namespace std::chrono_literals;

// Collects a response body piece by piece.
struct Body {
  std::string text;
  std::vector<std::string> pieces;
  // The callback holds this, so the Body must stay at its address and outlive the transfer.
  curl::DataCallback callback() {
    return [this](const std::vector<char>& piece, void*) {
      pieces.emplace_back(piece.begin(), piece.end());
      text.append(piece.begin(), piece.end());
    };
  }
};

// Collects names without values. Repeated header lines fall together in the set, so it cannot show
// that a line was sent twice.
std::set<std::string> header_names(const test::RecordedRequest& request) {
  std::set<std::string> names;
  for (const auto& header : request.headers) names.insert(header.first);
  return names;
}

// GoogleTest builds a new fixture object for each test, so no recorded request or body text is
// carried from one to the next.
class RequestObjectTest : public ::testing::Test {
 protected:
  test::ApiServer server;
  Body body;
};

TEST_F(RequestObjectTest, GetWithoutHeaderLinesSendsOnlyLibcurlDefaults) {
  server.push_reply("/v1/files", test::Reply::json("{\"data\":[]}"));
  // The temporary request lives to the end of the full expression, which covers the whole of
  // perform().
  curl::RequestObject::get(server.base_url() + "/v1/files", body.callback(), {}, 10).perform();

  EXPECT_EQ(body.text, "{\"data\":[]}");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // Compared as a complete set, so a header line added to plain requests, such as User-Agent,
  // fails here.
  EXPECT_EQ(header_names(requests[0]), (std::set<std::string>{"Accept", "Host"}));
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(RequestObjectTest, PostSendsBodyAndHeaderLines) {
  server.push_reply("/v1/fine-tunes", test::Reply::json("{}"));
  curl::RequestObject::post(server.base_url() + "/v1/fine-tunes", body.callback(), "{\"model\":\"curie\"}",
                            {"Content-Type: application/json", "Authorization: Bearer sk-test"}, 10)
      .perform();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "{\"model\":\"curie\"}");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
}

TEST_F(RequestObjectTest, PostWithEmptyBodySendsEmptyDataWithoutContentTypeLine) {
  server.push_reply("/v1/fine-tunes/ft-1/cancel", test::Reply::json("{}"));
  // An empty body must still be given to libcurl as data: a POST for which no data is set takes
  // its body from the read callback, which reads stdin by default. The Content-Length of 0 below
  // shows that the length was known.
  curl::RequestObject::post(server.base_url() + "/v1/fine-tunes/ft-1/cancel", body.callback(), "",
                            {"Authorization: Bearer sk-test"}, 10)
      .perform();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[0].header("Content-Length"), "0");
  // libcurl's own form type for POST data, not one of ours.
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(RequestObjectTest, DeleteUsesTheDeleteMethod) {
  // The model has to be in the store first, so that the server has something to report as deleted.
  server.resources().add_model("curie:ft-personal");
  curl::RequestObject::delete_(server.base_url() + "/v1/models/curie:ft-personal", body.callback(), {}, 10)
      .perform();

  EXPECT_EQ(server.requests().at(0).method, "DELETE");
  EXPECT_EQ(nlohmann::json::parse(body.text)["deleted"], true);
}

TEST_F(RequestObjectTest, ErrorStatusIsAnOrdinaryAnswer) {
  server.push_reply("/v1/embeddings", test::Reply::error(test::ApiError::InvalidKey));
  // perform() returns normally although the status is an error: only a failed transfer throws. A
  // caller learns of an API error from the body.
  curl::RequestObject::post(server.base_url() + "/v1/embeddings", body.callback(), "{}", {}, 10).perform();
  EXPECT_EQ(body.text, test::error_body(test::ApiError::InvalidKey));
}

TEST_F(RequestObjectTest, CallbackThatThrowsOnSecondPieceStillSeesTheRest) {
  server.push_reply("/slow", test::Reply::raw_stream({"one", "two", "three", "four"}).paced(100ms));
  int calls = 0;
  std::vector<std::string> seen;
  auto request = curl::RequestObject::get(
      server.base_url() + "/slow",
      [&](const std::vector<char>& piece, void*) {
        // Stored before the throw, so the refused piece is part of the joined text below.
        seen.emplace_back(piece.begin(), piece.end());
        // The exception must not unwind through libcurl's C code. It is held back while the
        // transfer goes on, and perform() throws it at the end with its type unchanged.
        if (++calls == 2) throw std::invalid_argument("second piece refused");
      },
      {}, 10);
  try {
    request.perform();
    FAIL() << "perform did not throw";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "second piece refused");
  }
  // Writes may merge on the way; what matters is that pieces kept coming after the throw.
  EXPECT_GE(seen.size(), 3u);
  std::string joined;
  for (const std::string& piece : seen) joined += piece;
  EXPECT_EQ(joined, "onetwothreefour");
  // The failure stays with the request until its next transfer.
  EXPECT_THROW(request.rethrow_if_failed(), std::invalid_argument);
}

TEST_F(RequestObjectTest, TransferFailureReplacesTheCallbacksException) {
  // Two things go wrong in this transfer: the callback throws, and the connection breaks off after
  // both pieces without a proper end. The transfer's own failure must win; an invalid_argument
  // would pass the catch below and fail the test.
  server.push_reply("/drop", test::Reply::raw_stream({"one", "two"}).paced(20ms).drop_after(2));
  auto request = curl::RequestObject::get(
      server.base_url() + "/drop",
      [](const std::vector<char>&, void*) { throw std::invalid_argument("refused"); }, {}, 10);
  try {
    request.perform();
    FAIL() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Transferred a partial file");
  }
}

TEST_F(RequestObjectTest, StalledServerFailsWithTheTimeoutText) {
  // The server takes the request and then says nothing at all.
  test::Reply reply = test::Reply::json("late");
  // Three times the request's window of 1 second, so the request gives up long before the answer
  // starts.
  reply.header_delay = 3s;
  server.push_reply("/stall", std::move(reply));
  auto request = curl::RequestObject::get(server.base_url() + "/stall", body.callback(), {}, 1);
  try {
    request.perform();
    FAIL() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Timeout was reached");
  }
  EXPECT_EQ(body.text, "");
}

TEST_F(RequestObjectTest, SlowButSteadyServerIsNotCutOff) {
  // Ten bytes over 2.5 seconds, with a low-speed window of 1 second.
  test::Reply reply =
      test::Reply::raw_stream({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}).paced(250ms);
  server.push_reply("/drip", std::move(reply));
  // The window measures speed, not total time. A byte every 250 ms is about four a second, enough
  // to keep going, although the whole answer takes longer than the window.
  curl::RequestObject::get(server.base_url() + "/drip", body.callback(), {}, 1).perform();
  EXPECT_EQ(body.text, "0123456789");
}

TEST_F(RequestObjectTest, AnswersLargerThanTheirRequestAllowsEndTheTransfer) {
  struct Case {
    std::size_t size;                  // body bytes the server sends
    std::optional<std::size_t> limit;  // the request's limit; none: the default
    bool refused;
  };
  // The limit is inclusive: 4096 bytes pass a limit of 4096 and 4097 do not. In the third row,
  // 3,145,728 bytes meet a limit of 1,048,576.
  const Case cases[] = {
      {4096, 4096, false},                          // exactly the limit
      {4097, 4096, true},                           // one byte more
      {3 << 20, 1 << 20, true},                     // far more, in many pieces
      {curl::default_max_body, std::nullopt, false},  // the default limit is a few megabytes
      {curl::default_max_body + 1, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Empties the collected text, because the callback appends and the sizes below are those of a
    // single answer.
    body = Body();
    server.push_reply("/big", test::Reply::json(std::string(c.size, 'x')));
    curl::RequestOptions options;
    // Without a limit in the row, max_body keeps its default, which the expected message and the
    // last check then use.
    if (c.limit) options.max_body = *c.limit;
    auto request = curl::RequestObject::get(server.base_url() + "/big", body.callback(), {}, 10,
                                            curl::default_progress(), options);
    if (!c.refused) {
      request.perform();
      EXPECT_EQ(body.text.size(), c.size);
      continue;
    }
    try {
      request.perform();
      // Unlike FAIL(), which returns from the test, ADD_FAILURE() lets the remaining rows run.
      ADD_FAILURE() << "perform did not throw";
    } catch (const curl::request_failed& error) {
      EXPECT_EQ(error.what(), "The answer is larger than the " + std::to_string(options.max_body) +
                                  " bytes its request allows.");
    }
    // Part of a refused answer may have been delivered before the refusal, but not more than the
    // limit.
    EXPECT_LE(body.text.size(), options.max_body);
  }
}

TEST_F(RequestObjectTest, TotalTimeBoundEndsAnAnswerThatNeverEnds) {
  // The bound is repeated in the message, with a full second written as "1 second" and 300 ms left
  // in milliseconds.
  const struct {
    std::chrono::milliseconds bound;
    const char* message;
  } cases[] = {
      {300ms, "The answer did not end within 300 ms."},
      {1s, "The answer did not end within 1 second."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A byte every 50 ms for ten seconds: never a stall.
    server.push_reply("/endless", test::Reply::raw_stream(std::vector<std::string>(200, "x")).paced(50ms));
    curl::RequestOptions options;
    options.total_time = c.bound;
    auto request = curl::RequestObject::get(server.base_url() + "/endless", body.callback(), {}, 5,
                                            curl::default_progress(), options);
    const auto start = std::chrono::steady_clock::now();
    try {
      request.perform();
      ADD_FAILURE() << "perform did not throw";
    } catch (const curl::request_failed& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // Five seconds is far above both bounds, which leaves room for a slow machine, yet half of
    // what the full answer needs. Staying below it means the transfer was cut off.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
}

TEST_F(RequestObjectTest, ProgressCallbackCancelsTheTransfer) {
  server.push_reply("/long", test::Reply::raw_stream({"a", "b", "c", "d", "e"}).paced(200ms));
  // A nonzero result cancels the transfer. The second number is the count of bytes downloaded so
  // far, so the request goes on until "a" is there; "b" is due 200 ms later and must not be
  // delivered.
  auto request = curl::RequestObject::get(server.base_url() + "/long", body.callback(), {}, 10,
                                          [&](std::int64_t, std::int64_t downloaded, std::int64_t,
                                              std::int64_t) { return downloaded > 0 ? 1 : 0; });
  try {
    request.perform();
    FAIL() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Request cancelled manually.");
  }
  EXPECT_EQ(body.text, "a");
}

TEST_F(RequestObjectTest, CancelOnSigintAbortsOnlyAfterTheFlagIsSet) {
  server.push_reply("/long", test::Reply::raw_stream({"a", "b", "c"}).paced(300ms));
  // The flag is global. Left set by something earlier, it would cancel this request before its
  // first piece.
  sigint_flag = false;
  auto request = curl::RequestObject::get(
      server.base_url() + "/long",
      [&](const std::vector<char>& piece, void*) {
        body.text.append(piece.begin(), piece.end());
        sigint_flag = true;  // as if Ctrl+C came right after the first piece
      },
      {}, 10, cancel_on_sigint);
  EXPECT_THROW(request.perform(), curl::request_failed);
  EXPECT_EQ(body.text, "a");
  // The flag is down again after the cancellation, so one Ctrl+C does not cancel the next request
  // too.
  EXPECT_FALSE(sigint_flag.load());
}

TEST_F(RequestObjectTest, ConnectionFailuresCarryLibcurlsText) {
  struct Case {
    std::string url;
    std::string message;
  };
  const Case cases[] = {
      // Nothing listens on the port.
      {"http://127.0.0.1:" + std::to_string(test::unused_port()) + "/v1/files", "Couldn't connect to server"},
      // A scheme libcurl does not speak.
      {"gopherx://127.0.0.1/", "Unsupported protocol: only http and https addresses are allowed."},
      // Schemes libcurl speaks but a request must not use: a local file would end up in an error line.
      {"file:///etc/hostname#/v1/models", "Unsupported protocol: only http and https addresses are allowed."},
      {"ftp://127.0.0.1:" + std::to_string(test::unused_port()) + "/",
       "Unsupported protocol: only http and https addresses are allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The message is compared as a whole below, so neither the address nor the authorization line
    // may turn up in it.
    auto request = curl::RequestObject::get(c.url, body.callback(), {"Authorization: Bearer sk-secret"}, 2);
    try {
      request.perform();
      ADD_FAILURE() << "perform did not throw";
    } catch (const curl::request_failed& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST_F(RequestObjectTest, RedirectsAreFollowedOnTheWebOnly) {
  // perform() follows the redirect by itself: the body is the server's model list, not the
  // redirect's answer.
  server.push_reply("/old", test::Reply::redirect("/v1/models"));
  curl::RequestObject::get(server.base_url() + "/old", body.callback(), {}, 10).perform();
  EXPECT_EQ(nlohmann::json::parse(body.text)["object"], "list");

  // A redirect to another protocol is refused before any connection is made.
  server.push_reply("/ftp",
                    test::Reply::redirect("ftp://127.0.0.1:" + std::to_string(test::unused_port()) + "/"));
  try {
    curl::RequestObject::get(server.base_url() + "/ftp", body.callback(), {}, 10).perform();
    ADD_FAILURE() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Unsupported protocol: only http and https addresses are allowed.");
  }
  server.push_reply("/file", test::Reply::redirect("file:///etc/hostname"));
  // The same refusal for a local file. The request itself goes to an http address, so a check of
  // the first address alone would let this through.
  try {
    curl::RequestObject::get(server.base_url() + "/file", body.callback(), {}, 10).perform();
    ADD_FAILURE() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Unsupported protocol: only http and https addresses are allowed.");
  }
  std::string host_name;
  std::getline(std::ifstream("/etc/hostname"), host_name);
  // Without a readable file the name stays empty, and find() reports an empty string at position
  // 0, which would fail the check for no reason.
  if (!host_name.empty()) {
    EXPECT_EQ(body.text.find(host_name), std::string::npos);
  }
}

TEST_F(RequestObjectTest, EndlessRedirectsStopAfterThirty) {
  // A handler answers however often the path is asked for, which a loop needs.
  server.set_handler("/loop", [](const test::RecordedRequest&) { return test::Reply::redirect("/loop"); });
  try {
    curl::RequestObject::get(server.base_url() + "/loop", body.callback(), {}, 10).perform();
    ADD_FAILURE() << "perform did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Number of redirects hit maximum amount");
  }
  // The first request and the 30 redirects that were followed. The redirect in the 31st answer is
  // the one refused.
  EXPECT_EQ(server.request_count(), 31u);
}

TEST_F(RequestObjectTest, MovedRequestStillDeliversToItsCallbackAndSendsItsBody) {
  server.push_reply("/v1/embeddings", test::Reply::raw_stream({"x", "y"}).paced(20ms));
  auto original =
      curl::RequestObject::post(server.base_url() + "/v1/embeddings", body.callback(), "short", {}, 10);
  // Prepared before the move, so that whatever libcurl was told about the request has to hold for
  // the moved object as well. A text as short as "short" usually sits inside the std::string
  // itself, so its characters change address when the string is moved; a pointer to the old ones
  // would no longer be good.
  original.prepare();
  curl::RequestObject moved(std::move(original));
  moved.perform();
  EXPECT_EQ(body.text, "xy");
  EXPECT_EQ(server.requests().at(0).body, "short");
}

TEST_F(RequestObjectTest, PrepareTwiceSendsEachHeaderLineOnce) {
  server.push_reply("/v1/files", test::Reply::json("[]"));
  auto request =
      curl::RequestObject::get(server.base_url() + "/v1/files", body.callback(), {"X-Probe: 1"}, 10);
  // Preparing again must replace the earlier header lines, not add to them.
  request.prepare();
  request.prepare();
  request.perform();
  int probes = 0;
  const auto requests = server.requests();
  // Counts the recorded lines one by one, because a lookup by name would hide a second X-Probe.
  for (const auto& [name, value] : requests.at(0).headers) probes += name == "X-Probe";
  EXPECT_EQ(probes, 1);
}

}  // namespace
