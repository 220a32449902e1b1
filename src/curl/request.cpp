/*
 * Wraps one libcurl easy handle with everything its transfer points to: body, header list, form
 * and callbacks. prepare sets the options, start resets the state of a run, and record_result
 * turns libcurl's code into a stored exception that rethrow_if_failed throws. perform does these
 * in order for a single request, while Transfers::perform_all calls the first three itself and
 * leaves the last to its caller. Because libcurl keeps raw pointers into the object, a move has to
 * aim the handle at the new place.
 */
#include "curl/request.h"

#include <utility>

#include "curl/proxy.h"
#include "curl/request_failed.h"

namespace curl {

namespace {

// Redirects stay on the web: this libcurl would otherwise follow any number of
// them, to any protocol it knows (FTP, FILE, ...).
constexpr long kMaxRedirects = 30;
constexpr const char* kWebProtocols = "http,https";

// libcurl counts whole milliseconds from its own start of the transfer, so
// its total-time bound may fire a moment before ours says it has passed.
constexpr std::chrono::milliseconds kClockSlack{10};

// libcurl takes a plain function pointer, so the object's write_function_ travels as the user
// pointer and is called from here.
std::size_t write_trampoline(char* data, std::size_t size, std::size_t count, void* user) {
  auto& write = *static_cast<std::function<std::size_t(const char*, std::size_t, std::size_t)>*>(user);
  return write(data, size, count);
}

// A nonzero answer makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
// record_result reports as a cancelled request. An empty callback lets it go on.
int progress_trampoline(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow) {
  auto& progress = *static_cast<ProgressCallback*>(user);
  if (!progress) return 0;
  try {
    return progress(dltotal, dlnow, ultotal, ulnow);
  } catch (...) {
    // Nothing may cross libcurl's C frames; a callback that cannot answer stops the transfer.
    return 1;
  }
}

// Whole seconds where the bound is some, else milliseconds.
std::string duration_text(std::chrono::milliseconds duration) {
  // 1000 ms gives "1 second" and 30000 ms "30 seconds", but 1500 ms stays "1500 ms".
  if (duration.count() % 1000 == 0) {
    const auto seconds = duration.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return std::to_string(duration.count()) + " ms";
}

}  // namespace

ProgressCallback default_progress() {
  return [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 0; };
}

RequestObject::RequestObject(Method method, const std::string& url, DataCallback data_callback,
                             std::optional<std::string> body, std::vector<std::string> headers,
                             std::int32_t timeout, ProgressCallback progress_callback,
                             RequestOptions options)
    : easy_(curl_easy_init()),
      method_(method),
      url_(url),
      data_callback_(std::move(data_callback)),
      headers_(std::move(headers)),
      body_(std::move(body)),
      timeout_(timeout),
      progress_callback_(std::move(progress_callback)),
      max_body_(options.max_body),
      total_time_(options.total_time) {
  if (easy_ == nullptr) throw request_failed("Failed to initialize cURL.");
  // A proxy given in the options wins even when it is an empty string; the system is asked only
  // when none was given.
  proxy_ = options.proxy ? std::move(*options.proxy) : find_proxy();
  bind_to_self();
}

RequestObject RequestObject::get(const std::string& url, DataCallback data_callback,
                                 std::vector<std::string> headers, std::int32_t timeout,
                                 ProgressCallback progress_callback, RequestOptions options) {
  return RequestObject(Method::GET, url, std::move(data_callback), std::nullopt, std::move(headers), timeout,
                       std::move(progress_callback), std::move(options));
}

RequestObject RequestObject::post(const std::string& url, DataCallback data_callback, std::string body,
                                  std::vector<std::string> headers, std::int32_t timeout,
                                  ProgressCallback progress_callback, RequestOptions options) {
  return RequestObject(Method::POST, url, std::move(data_callback), std::move(body), std::move(headers),
                       timeout, std::move(progress_callback), std::move(options));
}

RequestObject RequestObject::delete_(const std::string& url, DataCallback data_callback,
                                     std::vector<std::string> headers, std::int32_t timeout,
                                     ProgressCallback progress_callback, RequestOptions options) {
  return RequestObject(Method::DELETE, url, std::move(data_callback), std::nullopt, std::move(headers),
                       timeout, std::move(progress_callback), std::move(options));
}

RequestObject::RequestObject(RequestObject&& other) noexcept { take_from(other); }

RequestObject& RequestObject::operator=(RequestObject&& other) noexcept {
  if (this != &other) {
    // take_from overwrites the owned pointers without freeing them, so this object's own must go
    // first.
    release();
    take_from(other);
  }
  return *this;
}

RequestObject::~RequestObject() { release(); }

// Takes over the handle, header list and form and leaves null in the source, whose destructor then
// frees nothing. A stored failure does not move along.
void RequestObject::take_from(RequestObject& other) noexcept {
  easy_ = std::exchange(other.easy_, nullptr);
  header_list_ = std::exchange(other.header_list_, nullptr);
  mime_ = std::exchange(other.mime_, nullptr);
  method_ = other.method_;
  url_ = std::move(other.url_);
  data_callback_ = std::move(other.data_callback_);
  headers_ = std::move(other.headers_);
  body_ = std::move(other.body_);
  timeout_ = other.timeout_;
  proxy_ = std::move(other.proxy_);
  progress_callback_ = std::move(other.progress_callback_);
  max_body_ = other.max_body_;
  total_time_ = other.total_time_;
  received_ = other.received_;
  oversized_ = other.oversized_;
  started_ = other.started_;
  prepared_ = other.prepared_;
  failure_ = nullptr;
  // The write function captures this, so it is made anew rather than moved; a moved one would
  // still call the source.
  bind_to_self();
  // A prepared handle still points at the source's members; point it here.
  if (easy_ != nullptr && prepared_) {
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &write_function_);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, &progress_callback_);
    // libcurl does not copy POSTFIELDS, and a short string keeps its characters inside the object,
    // so their address changes with the move. The form and the header list live on the heap and
    // stay where they are.
    if (method_ == Method::POST && mime_ == nullptr && body_)
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_->c_str());
  }
}

void RequestObject::bind_to_self() {
  write_function_ = [this](const char* data, std::size_t size, std::size_t count) {
    return write(data, size, count);
  };
}

void RequestObject::release() noexcept {
  // The form goes before the easy handle it was created for.
  if (mime_ != nullptr) curl_mime_free(std::exchange(mime_, nullptr));
  if (header_list_ != nullptr) curl_slist_free_all(std::exchange(header_list_, nullptr));
  if (easy_ != nullptr) curl_easy_cleanup(std::exchange(easy_, nullptr));
}

// Takes ownership of the form and frees an earlier one. Clearing prepared_ makes the next perform
// run prepare again, so that the handle learns of the new form.
void RequestObject::attach_mime(curl_mime* mime) {
  if (mime_ != nullptr) curl_mime_free(mime_);
  mime_ = mime;
  prepared_ = false;
}

void RequestObject::prepare() {
  curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_));
  // Together with the limit of 1 below, this ends a transfer that stays under one byte per second
  // for timeout_ seconds; a long answer that keeps flowing is not cut by it.
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeout_));
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Zero means no bound on the total time.
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(total_time_.count()));
  // The first address is held to the same protocols as the redirects; another one fails with
  // CURLE_UNSUPPORTED_PROTOCOL, which gets its own message in record_result.
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  set_proxy(easy_, proxy_);
  switch (method_) {
    case Method::POST:
      if (mime_ != nullptr)
        curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
      else if (body_)
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_->c_str());
      break;
    case Method::DELETE:
      // Replaces just the method word of what is otherwise a GET.
      curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    case Method::GET:
      break;
  }
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &write_trampoline);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &write_function_);
  // libcurl calls the progress function only while NOPROGRESS is off.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &progress_trampoline);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, &progress_callback_);
  // prepare can run more than once on an object, so the list is rebuilt rather than given the same
  // headers twice.
  if (header_list_ != nullptr) curl_slist_free_all(std::exchange(header_list_, nullptr));
  for (const std::string& line : headers_) {
    // A failed append returns null and leaves the old list intact; header_list_ keeps it until
    // release frees it.
    curl_slist* grown = curl_slist_append(header_list_, line.c_str());
    if (grown == nullptr) throw request_failed("Failed to initialize cURL.");
    header_list_ = grown;
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_list_);
  prepared_ = true;
}

// Receives each piece of the answer. The size is checked before the callback runs, so the piece
// that crosses the limit is not delivered: with a limit of 100, pieces of 60 and 50 bytes deliver
// the first and stop at 110, while exactly 100 bytes pass.
std::size_t RequestObject::write(const char* data, std::size_t size, std::size_t count) {
  const std::size_t bytes = size * count;
  received_ += bytes;
  if (received_ > max_body_) {
    // Ends the transfer: the answer is already larger than its request allows.
    oversized_ = true;
    // Any count other than the bytes offered makes libcurl stop with a write error; oversized_
    // tells record_result the real reason.
    return 0;
  }
  try {
    const std::vector<char> piece(data, data + bytes);
    if (data_callback_) data_callback_(piece, easy_);
  } catch (...) {
    // Keep the transfer going; the caller sees this after the last piece.
    failure_ = std::current_exception();
  }
  return bytes;
}

// Blocks until the transfer ends. A prepared object skips prepare, yet start still clears the
// failure and the byte count of the run before.
void RequestObject::perform() {
  if (!prepared_) prepare();
  start();
  record_result(curl_easy_perform(easy_));
  rethrow_if_failed();
}

void RequestObject::start() {
  failure_ = nullptr;
  received_ = 0;
  oversized_ = false;
  started_ = std::chrono::steady_clock::now();
}

// Chooses the failure to report, the most specific first. The size check leads because libcurl
// knows the refused piece only as a write error. CURLE_OK changes nothing, so an exception kept
// from the data callback survives, whereas a libcurl error replaces it.
void RequestObject::record_result(CURLcode result) {
  if (oversized_)
    failure_ = std::make_exception_ptr(request_failed("The answer is larger than the " + std::to_string(max_body_) +
                                                      " bytes its request allows."));
  else if (result == CURLE_OPERATION_TIMEDOUT && total_time_.count() > 0 &&
           std::chrono::steady_clock::now() - started_ + kClockSlack >= total_time_)
    failure_ = std::make_exception_ptr(request_failed(
        "The answer did not end within " + duration_text(total_time_) + "."));
  else if (result == CURLE_UNSUPPORTED_PROTOCOL)
    failure_ = std::make_exception_ptr(
        request_failed("Unsupported protocol: only http and https addresses are allowed."));
  else if (result == CURLE_ABORTED_BY_CALLBACK)
    failure_ = std::make_exception_ptr(request_failed("Request cancelled manually."));
  else if (result != CURLE_OK)
    failure_ = std::make_exception_ptr(request_failed(curl_easy_strerror(result)));
}

void RequestObject::rethrow_if_failed() const {
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace curl
