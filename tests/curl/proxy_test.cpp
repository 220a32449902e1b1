#include "curl/proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "curl/request.h"
#include "curl/request_failed.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

TEST(ProxyType, SchemeDecidesInAnyCase) {
  struct Case {
    const char* proxy;
    curl_proxytype type;
  };
  const Case cases[] = {
      {"SOCKS5://127.0.0.1:1080", CURLPROXY_SOCKS5},   // capitals: judged on a lower-case copy
      {"socks5h://127.0.0.1:1080", CURLPROXY_SOCKS5},  // any socks scheme but 4 is SOCKS5
      {"socks://127.0.0.1:1080", CURLPROXY_SOCKS5},    // plain socks
      {"socks4://127.0.0.1:1080", CURLPROXY_SOCKS4},   // the sixth character is 4
      {"socks4a://127.0.0.1:1080", CURLPROXY_SOCKS4},  // socks4a as well
      {"Socks4a://127.0.0.1:1080", CURLPROXY_SOCKS4},  // mixed case
      {"https://127.0.0.1:8443", CURLPROXY_HTTPS},     // TLS to the proxy
      {"HTTPS://127.0.0.1:8443", CURLPROXY_HTTPS},     // in capitals
      {"http://127.0.0.1:3128", CURLPROXY_HTTP},       // plain http
      {"ftp://127.0.0.1:21", CURLPROXY_HTTP},          // anything else is taken for HTTP
      {"socks", CURLPROXY_SOCKS5},                     // no sixth character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proxy);
    EXPECT_EQ(curl::proxy_type(c.proxy), c.type);
  }
}

// libproxy reads the proxy environment variables on every lookup; the
// discovery address is an https one, so https_proxy is what it answers with.
// libcurl itself would only look at http_proxy for the plain-http requests
// below, so a proxy that is used here came through libproxy.
class ProxyFromEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

  static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                           "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(ProxyFromEnvironment, NoProxyMeansDirectAndNoOption) {
  EXPECT_EQ(curl::find_proxy(), "");
  test::ApiServer server;
  server.push_reply("/v1/models", test::Reply::json("direct"));
  std::string body;
  auto request = curl::RequestObject::get(
      server.base_url() + "/v1/models",
      [&](const std::vector<char>& piece, void*) { body.append(piece.begin(), piece.end()); }, {}, 5);
  EXPECT_EQ(request.proxy(), "");
  request.perform();
  EXPECT_EQ(body, "direct");
}

TEST_F(ProxyFromEnvironment, HttpProxyReceivesTheRequest) {
  test::RawListener proxy;
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  ::setenv("https_proxy", proxy_url.c_str(), 1);
  EXPECT_EQ(curl::find_proxy(), proxy_url);

  // The target is never contacted: the proxy answers for it.
  const std::string target = "http://127.0.0.1:" + std::to_string(test::unused_port()) + "/v1/models";
  std::string body;
  auto request = curl::RequestObject::get(
      target, [&](const std::vector<char>& piece, void*) { body.append(piece.begin(), piece.end()); }, {}, 5);
  request.perform();
  EXPECT_EQ(body, "proxied");
  const std::vector<std::string> received = proxy.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].substr(0, received[0].find("\r\n")), "GET " + target + " HTTP/1.1");
}

TEST_F(ProxyFromEnvironment, ProxyStringIsPassedUnchangedAndItsTypeIsUsed) {
  struct Case {
    const char* scheme;
    char first_byte;  // what the client says first to a proxy of that type
  };
  const Case cases[] = {
      {"SOCKS5", '\x05'},   // capitals reach libcurl as they are; SOCKS5 greeting
      {"socks4a", '\x04'},  // SOCKS4 request
      {"https", '\x16'},    // a TLS handshake with the proxy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    test::RawListener proxy;
    const std::string proxy_url = std::string(c.scheme) + "://127.0.0.1:" + std::to_string(proxy.port());
    ::setenv("https_proxy", proxy_url.c_str(), 1);
    auto request = curl::RequestObject::get(
        "http://127.0.0.1:" + std::to_string(test::unused_port()) + "/",
        [](const std::vector<char>&, void*) {}, {}, 5);
    EXPECT_EQ(request.proxy(), proxy_url);
    EXPECT_THROW(request.perform(), curl::request_failed);
    const std::vector<std::string> received = proxy.received();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_FALSE(received[0].empty());
    EXPECT_EQ(received[0][0], c.first_byte);
  }
}

}  // namespace
