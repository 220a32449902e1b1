#include "curl/perform_all.h"

#include <chrono>
#include <climits>
#include <unordered_map>

#include "curl/request_failed.h"

namespace curl {

namespace {

// How long other work may hold up the transfers at a time.
constexpr std::chrono::milliseconds kWorkSlice{2};

}  // namespace

Transfers::Transfers() : multi_(curl_multi_init()) {
  if (multi_ == nullptr) throw request_failed("Failed to initialize cURL.");
  // No finished connection is closed for lack of cache room.
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(INT_MAX));
}

Transfers::~Transfers() { curl_multi_cleanup(multi_); }

void Transfers::perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests,
                            const std::function<bool()>& meanwhile) {
  if (requests.empty()) return;
  std::unordered_map<CURL*, std::shared_ptr<RequestObject>> running;
  running.reserve(requests.size());
  for (const auto& request : requests) {
    request->prepare();
    request->start();
    curl_multi_add_handle(multi_, request->easy_handle());
    running.emplace(request->easy_handle(), request);
  }

  std::exception_ptr overall;
  bool more_work = static_cast<bool>(meanwhile);
  for (;;) {
    int still_running = 0;
    CURLMcode code = curl_multi_perform(multi_, &still_running);
    if (code != CURLM_OK) {
      overall = std::make_exception_ptr(request_failed(curl_multi_strerror(code)));
      break;
    }
    if (still_running == 0) break;
    // Each step of the transfers looks at every one of them, so the work
    // goes on for a while before the next step.
    const auto slice_end = std::chrono::steady_clock::now() + kWorkSlice;
    while (more_work && std::chrono::steady_clock::now() < slice_end) more_work = meanwhile();
    // With work left, only look whether the network has something.
    code = curl_multi_poll(multi_, nullptr, 0, more_work ? 0 : 1000, nullptr);
    if (code != CURLM_OK) {
      overall = std::make_exception_ptr(request_failed(curl_multi_strerror(code)));
      break;
    }
  }

  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      const auto found = running.find(message->easy_handle);
      if (found != running.end()) {
        found->second->record_result(message->data.result);
        running.erase(found);
      }
      curl_multi_remove_handle(multi_, message->easy_handle);
    } else if (!overall) {
      overall = std::make_exception_ptr(request_failed("Unknown CURLMsg."));
    }
  }
  // Handles still attached (a transfer cut short by a multi failure) must
  // leave the multi handle before their requests may go away.
  for (const auto& [easy, request] : running) curl_multi_remove_handle(multi_, easy);
  if (overall) std::rethrow_exception(overall);
}

void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests) {
  if (requests.empty()) return;
  Transfers transfers;
  transfers.perform_all(requests);
}

}  // namespace curl
