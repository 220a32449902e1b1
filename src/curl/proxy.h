#pragma once

#include <curl/curl.h>

#include <string>

namespace curl {

/// The system's proxy for our fixed discovery address, as libproxy gives it
/// ("scheme://host:port"); empty when the connection is direct or libproxy is
/// unavailable. Asked again on every call.
std::string find_proxy();

/// Sets CURLOPT_PROXY (the string unchanged) and CURLOPT_PROXYTYPE on the
/// handle; sets nothing when the string is empty.
void set_proxy(CURL* easy, const std::string& proxy);

/// libcurl's proxy type for a proxy URL, judged by its scheme in any case:
/// socks4/socks4a give SOCKS4, other socks schemes SOCKS5, https HTTPS, the
/// rest HTTP.
curl_proxytype proxy_type(const std::string& proxy);

/// Frees the process-wide libproxy factory; called by the exit handler after
/// libcurl's global clean-up. Later lookups find no proxy.
void free_proxy_factory();

}  // namespace curl
