/*
 * Finds the system's proxy through libproxy and sets it on curl handles. One factory serves the
 * whole process; once it is freed, find_proxy answers an empty string, and set_proxy leaves a
 * handle alone for that.
 */
#include "curl/proxy.h"

#include <proxy.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace curl {

namespace {

// Discovery always asks for this one address, never for a request's own URL,
// so every request gets the same answer.
constexpr const char* kDiscoveryAddress = "https://api.openai.com";

constexpr std::string_view kDirect = "direct://";

pxProxyFactory* factory = px_proxy_factory_new();

}  // namespace

std::string find_proxy() {
  std::string result;
  if (factory == nullptr) return result;
  char** proxies = px_proxy_factory_get_proxies(factory, kDiscoveryAddress);
  // Only the first of libproxy's candidates is used; it is copied before the list is freed.
  if (proxies != nullptr && proxies[0] != nullptr) result = proxies[0];
  px_proxy_factory_free_proxies(proxies);
  if (result.compare(0, kDirect.size(), kDirect) == 0) return {};
  return result;
}

curl_proxytype proxy_type(const std::string& proxy) {
  std::string lower(proxy);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.rfind("socks", 0) == 0)
    return lower.size() > 5 && lower[5] == '4' ? CURLPROXY_SOCKS4 : CURLPROXY_SOCKS5;
  if (lower.rfind("https", 0) == 0) return CURLPROXY_HTTPS;
  return CURLPROXY_HTTP;
}

void set_proxy(CURL* easy, const std::string& proxy) {
  if (proxy.empty()) return;
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(proxy_type(proxy)));
}

void free_proxy_factory() {
  if (factory != nullptr) px_proxy_factory_free(factory);
  // The null pointer makes a second call harmless and tells find_proxy that the factory is gone.
  factory = nullptr;
}

}  // namespace curl
