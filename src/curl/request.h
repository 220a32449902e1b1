#pragma once

#include <curl/curl.h>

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

/// One HTTP request over one libcurl easy handle, which it owns together with
/// the header list and the optional multipart body. Movable, not copyable.
class RequestObject {
 public:
  enum class Method { GET, POST, DELETE };

  /// Each creation form throws request_failed "Failed to initialize cURL."
  /// when libcurl gives no easy handle. The proxy is looked up here.
  static RequestObject get(const std::string& url, DataCallback data_callback,
                           std::vector<std::string> headers, std::int32_t timeout,
                           ProgressCallback progress_callback = default_progress());
  static RequestObject post(const std::string& url, DataCallback data_callback, std::string body,
                            std::vector<std::string> headers, std::int32_t timeout,
                            ProgressCallback progress_callback = default_progress());
  static RequestObject delete_(const std::string& url, DataCallback data_callback,
                               std::vector<std::string> headers, std::int32_t timeout,
                               ProgressCallback progress_callback = default_progress());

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
  friend void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests);

  RequestObject(Method method, const std::string& url, DataCallback data_callback,
                std::optional<std::string> body, std::vector<std::string> headers, std::int32_t timeout,
                ProgressCallback progress_callback);
  void take_from(RequestObject& other) noexcept;
  void bind_to_self();
  void release() noexcept;
  std::size_t write(const char* data, std::size_t size, std::size_t count);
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
  bool prepared_ = false;
  std::exception_ptr failure_;
  std::function<std::size_t(const char*, std::size_t, std::size_t)> write_function_;
};

}  // namespace curl
