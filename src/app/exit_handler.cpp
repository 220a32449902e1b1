/*
 * Releases process-wide networking state at exit, libcurl's before the proxy factory.
 */
#include "app/exit_handler.h"

#include <curl/curl.h>

#include "curl/proxy.h"

void exit_handler() {
  curl_global_cleanup();
  curl::free_proxy_factory();
}
