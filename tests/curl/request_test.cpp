#include "curl/request.h"

#include <gtest/gtest.h>

#include <string>

#include "curl/one_shot.h"
#include "curl/request_failed.h"
#include "server/api_server.h"

namespace {

TEST(RequestObject, GetReceivesBody) {
  test::ApiServer server;
  server.push_reply("/hello", test::Reply::json("{\"a\":1}"));
  std::string body;
  curl::get(server.base_url() + "/hello", [&](const std::vector<char>& piece, void*) { body.append(piece.begin(), piece.end()); }, {}, 10);
  EXPECT_EQ(body, "{\"a\":1}");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
}

}  // namespace
