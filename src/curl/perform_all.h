#pragma once

#include <curl/curl.h>

#include <memory>
#include <vector>

#include "curl/request.h"

namespace curl {

/// One libcurl multi handle that runs rounds of requests and keeps its
/// connections open from one round to the next. Not copyable.
class Transfers {
 public:
  /// Throws request_failed "Failed to initialize cURL." without a multi handle.
  Transfers();
  ~Transfers();
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  /// Runs every request at once, on the calling thread, and returns when all
  /// have ended. Each request's own failure is stored in it (read it with
  /// RequestObject::rethrow_if_failed); only a failure of the multi interface
  /// itself is thrown, as request_failed. While the transfers wait for the
  /// network, `meanwhile` is called for one small piece of other work at a
  /// time, until it answers false (nothing left to do).
  void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests,
                   const std::function<bool()>& meanwhile = {});

 private:
  CURLM* multi_;
};

/// Transfers::perform_all on a multi handle of its own.
void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests);

}  // namespace curl
