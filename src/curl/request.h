#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"

namespace curl {

/// Receives one piece of the response body as it arrives, and the libcurl
/// easy handle of the transfer.
using DataCallback = std::function<void(const std::vector<char>&, void*)>;

/// Download total, downloaded, upload total, uploaded (bytes). A non-zero
/// answer aborts the transfer.
using ProgressCallback = ProgressFunction;

/// The progress callback that never aborts.
ProgressCallback default_progress();

/// The most body bytes an answer may have unless its request says otherwise.
inline constexpr std::size_t default_max_body = std::size_t{8} << 20;

/// What a request allows its answer beyond the method, URL and timeout.
struct RequestOptions {
  /// The most body bytes the answer may bring; one more ends the transfer
  /// with request_failed naming the limit.
  std::size_t max_body = default_max_body;
  /// How long the whole transfer may last, redirects included; zero sets no
  /// bound. Passing it ends the transfer with request_failed naming the bound.
  std::chrono::milliseconds total_time{0};
  /// The proxy string to use; when absent it is looked up (find_proxy) as the
  /// request is created.
  std::optional<std::string> proxy;
};

/// One HTTP request over one libcurl easy handle, which it owns together with
/// the header list and the optional multipart body. Movable, not copyable.
class RequestObject {
 public:
  enum class Method { GET, POST, DELETE };

  /// Each creation form throws request_failed "Failed to initialize cURL."
  /// when libcurl gives no easy handle. Only http and https are allowed, for
  /// the URL and for redirects; another scheme fails the transfer.
  static RequestObject get(const std::string& url, DataCallback data_callback,
                           std::vector<std::string> headers, std::int32_t timeout,
                           ProgressCallback progress_callback = default_progress(),
                           RequestOptions options = {});
  static RequestObject post(const std::string& url, DataCallback data_callback, std::string body,
                            std::vector<std::string> headers, std::int32_t timeout,
                            ProgressCallback progress_callback = default_progress(),
                            RequestOptions options = {});
  static RequestObject delete_(const std::string& url, DataCallback data_callback,
                               std::vector<std::string> headers, std::int32_t timeout,
                               ProgressCallback progress_callback = default_progress(),
                               RequestOptions options = {});

  RequestObject(RequestObject&& other) noexcept;
  RequestObject& operator=(RequestObject&& other) noexcept;
  RequestObject(const RequestObject&) = delete;
  RequestObject& operator=(const RequestObject&) = delete;
  virtual ~RequestObject();

  /// Sets every libcurl option; may be called again (the header list is rebuilt).
  void prepare();
  /// Runs the transfer to its end; throws its failure: request_failed for a
  /// failed or cancelled transfer, else what the data callback threw.
  void perform();
  /// Throws the failure stored by the last transfer, if any.
  void rethrow_if_failed() const;

  /// Takes ownership of a multipart body made on this request's easy handle;
  /// a POST with a multipart body sends it instead of the body string.
  void attach_mime(curl_mime* mime);

  CURL* easy_handle() const { return easy_; }
  const std::string& proxy() const { return proxy_; }

 private:
  friend class Transfers;

  RequestObject(Method method, const std::string& url, DataCallback data_callback,
                std::optional<std::string> body, std::vector<std::string> headers, std::int32_t timeout,
                ProgressCallback progress_callback, RequestOptions options);
  void take_from(RequestObject& other) noexcept;
  void bind_to_self();
  void release() noexcept;
  std::size_t write(const char* data, std::size_t size, std::size_t count);
  // Clears what the last transfer left, at the start of a new one.
  void start();
  // Records how the transfer ended: a failed transfer replaces what a
  // callback stored, a finished one keeps it.
  void record_result(CURLcode result);

  CURL* easy_ = nullptr;
  curl_slist* header_list_ = nullptr;
  curl_mime* mime_ = nullptr;
  Method method_ = Method::GET;
  std::string url_;
  DataCallback data_callback_;
  std::vector<std::string> headers_;
  std::optional<std::string> body_;
  std::int32_t timeout_ = 10;
  std::string proxy_;
  ProgressCallback progress_callback_;
  std::size_t max_body_ = default_max_body;
  std::chrono::milliseconds total_time_{0};
  std::size_t received_ = 0;
  bool oversized_ = false;
  std::chrono::steady_clock::time_point started_;
  bool prepared_ = false;
  std::exception_ptr failure_;
  std::function<std::size_t(const char*, std::size_t, std::size_t)> write_function_;
};

}  // namespace curl
