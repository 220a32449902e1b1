#include "curl/perform_all.h"

#include <climits>
#include <unordered_map>

#include "curl/request_failed.h"

namespace curl {

namespace {

// Owns the multi handle so that an exception on the way cannot leak it.
class MultiHandle {
 public:
  MultiHandle() : multi_(curl_multi_init()) {
    if (multi_ == nullptr) throw request_failed("Failed to initialize cURL.");
  }
  ~MultiHandle() { curl_multi_cleanup(multi_); }
  MultiHandle(const MultiHandle&) = delete;
  MultiHandle& operator=(const MultiHandle&) = delete;
  CURLM* get() const { return multi_; }

 private:
  CURLM* multi_;
};

}  // namespace

void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests) {
  if (requests.empty()) return;
  MultiHandle multi;
  std::unordered_map<CURL*, std::shared_ptr<RequestObject>> running;
  for (const auto& request : requests) {
    request->prepare();
    request->failure_ = nullptr;
    curl_multi_add_handle(multi.get(), request->easy_handle());
    running.emplace(request->easy_handle(), request);
  }
  // No finished connection is closed for lack of cache room.
  curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(INT_MAX));

  std::exception_ptr overall;
  for (;;) {
    int still_running = 0;
    CURLMcode code = curl_multi_perform(multi.get(), &still_running);
    if (code != CURLM_OK) {
      overall = std::make_exception_ptr(request_failed(curl_multi_strerror(code)));
      break;
    }
    if (still_running == 0) break;
    code = curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    if (code != CURLM_OK) {
      overall = std::make_exception_ptr(request_failed(curl_multi_strerror(code)));
      break;
    }
  }

  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE) {
      const auto found = running.find(message->easy_handle);
      if (found != running.end()) found->second->record_result(message->data.result);
      curl_multi_remove_handle(multi.get(), message->easy_handle);
    } else if (!overall) {
      overall = std::make_exception_ptr(request_failed("Unknown CURLMsg."));
    }
  }
  // Handles still attached (a transfer cut short by a multi failure) must
  // leave the multi handle before it goes away.
  for (const auto& [easy, request] : running) curl_multi_remove_handle(multi.get(), easy);
  if (overall) std::rethrow_exception(overall);
}

}  // namespace curl
