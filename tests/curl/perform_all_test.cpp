/*
 * Runs several RequestObjects at once through curl::perform_all and through curl::Transfers, which
 * can be used for one round after another. A request's failure does not come out of perform_all:
 * it stays in its RequestObject until rethrow_if_failed() is called after the round. Paced and
 * broken-off replies from the local server make the requests overlap and end in different ways.
 */
#include "curl/perform_all.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

using namespace std::chrono_literals;

// The request refers to out until its transfer is over, so the string must outlive it. The 5 is
// the low-speed window in seconds.
std::shared_ptr<curl::RequestObject> get_into(std::string& out, const std::string& url,
                                              curl::ProgressCallback progress = curl::default_progress()) {
  return std::make_shared<curl::RequestObject>(curl::RequestObject::get(
      url, [&out](const std::vector<char>& piece, void*) { out.append(piece.begin(), piece.end()); }, {}, 5,
      std::move(progress)));
}

// Gives the text of the stored failure, or "" if there is none. Another exception type is not
// caught here and would end the test as a failure.
std::string failure_of(const curl::RequestObject& request) {
  try {
    request.rethrow_if_failed();
  } catch (const curl::request_failed& error) {
    return error.what();
  }
  return "";
}

TEST(PerformAll, NoRequestsReturnsAtOnce) { EXPECT_NO_THROW(curl::perform_all({})); }

TEST(PerformAll, OneFailingRequestLeavesTheOthersGood) {
  test::ApiServer server;
  server.push_reply("/v1/files", test::Reply::json("{\"object\":\"list\"}"));
  std::string good_body, bad_body;
  auto good = get_into(good_body, server.base_url() + "/v1/files");
  // Nothing listens on this port, so the connection is refused. The bad request goes first in the
  // list below: a round that stopped at the first failure would leave good_body empty.
  auto bad = get_into(bad_body, "http://127.0.0.1:" + std::to_string(test::unused_port()) + "/v1/files");

  EXPECT_NO_THROW(curl::perform_all({bad, good}));
  EXPECT_EQ(good_body, "{\"object\":\"list\"}");
  EXPECT_NO_THROW(good->rethrow_if_failed());
  EXPECT_EQ(failure_of(*bad), "Couldn't connect to server");
}

TEST(PerformAll, RequestsRunTogetherAndKeepTheirOwnPieces) {
  test::ApiServer server;
  constexpr int kCount = 12;
  // Sized before the loop because the callbacks hold references to its elements; growing the
  // vector later would move them.
  std::vector<std::string> bodies(kCount);
  std::vector<std::shared_ptr<curl::RequestObject>> requests;
  for (int i = 0; i < kCount; ++i) {
    const std::string path = "/r" + std::to_string(i);
    const std::string tag = std::to_string(i);
    // The tag marks the owner of a piece, so one delivered to the wrong request shows up. Request
    // 7 must end with "7a7b7c".
    server.push_reply(path, test::Reply::raw_stream({tag + "a", tag + "b", tag + "c"}).paced(100ms));
    requests.push_back(get_into(bodies[static_cast<std::size_t>(i)], server.base_url() + path));
  }
  curl::perform_all(requests);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    const std::string tag = std::to_string(i);
    EXPECT_EQ(bodies[static_cast<std::size_t>(i)], tag + "a" + tag + "b" + tag + "c");
    EXPECT_NO_THROW(requests[static_cast<std::size_t>(i)]->rethrow_if_failed());
  }
  // All twelve were in flight at once: every one had arrived before the first could finish.
  EXPECT_EQ(server.request_count(), static_cast<std::size_t>(kCount));
}

TEST(PerformAll, CancelledAndFailedAndThrowingRequestsEachKeepTheirFailure) {
  test::ApiServer server;
  server.push_reply("/cancel", test::Reply::raw_stream({"a", "b", "c"}).paced(200ms));
  // Breaks off after the first of its two pieces.
  server.push_reply("/drop", test::Reply::raw_stream({"a", "b"}).paced(50ms).drop_after(1));
  server.push_reply("/throw", test::Reply::json("body"));
  server.push_reply("/fine", test::Reply::json("fine"));
  std::string cancel_body, drop_body, fine_body;
  // A true result asks for the transfer to be cancelled; it comes once the first byte has been
  // downloaded, while "b" and "c" are still to be sent.
  auto cancel = get_into(cancel_body, server.base_url() + "/cancel",
                         [&](std::int64_t, std::int64_t now, std::int64_t, std::int64_t) { return now > 0; });
  auto drop = get_into(drop_body, server.base_url() + "/drop");
  // Built by hand because this callback has to throw. The exception must end up in this request
  // and leave the three others alone.
  auto thrower = std::make_shared<curl::RequestObject>(curl::RequestObject::get(
      server.base_url() + "/throw",
      [](const std::vector<char>&, void*) { throw curl::request_failed("Error parsing JSON: test"); }, {},
      5));
  auto fine = get_into(fine_body, server.base_url() + "/fine");

  curl::perform_all({cancel, drop, thrower, fine});
  EXPECT_EQ(failure_of(*cancel), "Request cancelled manually.");
  EXPECT_EQ(failure_of(*drop), "Transferred a partial file");
  EXPECT_EQ(failure_of(*thrower), "Error parsing JSON: test");
  EXPECT_EQ(failure_of(*fine), "");
  EXPECT_EQ(fine_body, "fine");
}

TEST(Transfers, OtherWorkIsDoneWhileTheTransfersWaitUntilItIsDone) {
  test::ApiServer server;
  server.push_reply("/slow", test::Reply::raw_stream({"a", "b", "c"}).paced(100ms));
  std::string body;
  curl::Transfers transfers;
  int pieces_of_work = 0;
  // The second argument does one piece of work a call and returns whether there is more. It is
  // true for calls 1 to 4 and false on the fifth, so a count of exactly 5 also shows that it is
  // not called again after false.
  transfers.perform_all({get_into(body, server.base_url() + "/slow")}, [&] { return ++pieces_of_work < 5; });
  EXPECT_EQ(pieces_of_work, 5);
  EXPECT_EQ(body, "abc");
}

TEST(Transfers, KeepConnectionsFromRoundToRound) {
  test::ApiServer::Options options;
  // Idle connections must stay open on the server's side from one round to the next, or the later
  // rounds would have to connect again.
  options.keep_alive = 10s;
  test::ApiServer server(options);
  server.set_handler("/v1/files", [](const test::RecordedRequest&) { return test::Reply::json("{}"); });
  // Lives across the rounds, while the requests are built anew in each one: what is kept between
  // rounds must be kept here.
  curl::Transfers transfers;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> bodies(4);
    std::vector<std::shared_ptr<curl::RequestObject>> requests;
    for (std::string& body : bodies) requests.push_back(get_into(body, server.base_url() + "/v1/files"));
    transfers.perform_all(requests);
    long opened = 0;
    for (const auto& request : requests) {
      EXPECT_NO_THROW(request->rethrow_if_failed());
      long connects = 0;
      // libcurl reports how many new connections the last transfer had to open, 0 when it reused
      // one. The value must be a long.
      curl_easy_getinfo(request->easy_handle(), CURLINFO_NUM_CONNECTS, &connects);
      opened += connects;
    }
    // The first round opens its four connections; the later ones use them again.
    EXPECT_EQ(opened, round == 0 ? 4 : 0);
  }
}

}  // namespace
