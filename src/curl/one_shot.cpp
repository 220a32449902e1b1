/*
 * Runs single blocking requests: each function builds a RequestObject on its stack, performs it
 * and lets the destructor free the curl handle, also when perform throws. The callbacks, headers
 * and options are moved into the request, which has to hold them for as long as libcurl runs. The
 * multipart variant needs the request's handle first, so it adds its form between building and
 * performing.
 */
#include "curl/one_shot.h"

#include <utility>

#include "curl/request_failed.h"

namespace curl {

void get(const std::string& url, DataCallback data_callback, std::vector<std::string> headers,
         std::int32_t timeout, ProgressCallback progress_callback, RequestOptions options) {
  RequestObject::get(url, std::move(data_callback), std::move(headers), timeout, std::move(progress_callback),
                     std::move(options))
      .perform();
}

void post(const std::string& url, DataCallback data_callback, std::string body,
          std::vector<std::string> headers, std::int32_t timeout, ProgressCallback progress_callback,
          RequestOptions options) {
  RequestObject::post(url, std::move(data_callback), std::move(body), std::move(headers), timeout,
                      std::move(progress_callback), std::move(options))
      .perform();
}

void delete_(const std::string& url, DataCallback data_callback, std::vector<std::string> headers,
             std::int32_t timeout, ProgressCallback progress_callback, RequestOptions options) {
  RequestObject::delete_(url, std::move(data_callback), std::move(headers), timeout,
                         std::move(progress_callback), std::move(options))
      .perform();
}

void post_mime(const std::string& url, DataCallback data_callback, const std::string& text_field_name,
               const std::string& text_field_value, const std::string& file_field_name,
               const std::vector<char>& file_bytes, const std::string& file_name,
               const std::string& content_type, std::vector<std::string> headers, std::int32_t timeout,
               ProgressCallback progress_callback, RequestOptions options) {
  // The empty body is never sent: once a form is attached, prepare chooses it over the body.
  RequestObject request = RequestObject::post(url, std::move(data_callback), std::string(), std::move(headers),
                                              timeout, std::move(progress_callback), std::move(options));
  curl_mime* mime = curl_mime_init(request.easy_handle());
  if (mime == nullptr) throw request_failed("Failed to initialize cURL.");
  // The request owns the form from here on, so it is freed with the request on every way out.
  // Attaching before the parts are added is fine, since the request keeps only the pointer and
  // hands it to libcurl in perform.
  request.attach_mime(mime);

  curl_mimepart* text = curl_mime_addpart(mime);
  curl_mime_name(text, text_field_name.c_str());
  // The value ends at its first null byte, while the file part below is given its size and may
  // hold any bytes.
  curl_mime_data(text, text_field_value.c_str(), CURL_ZERO_TERMINATED);

  curl_mimepart* file = curl_mime_addpart(mime);
  curl_mime_name(file, file_field_name.c_str());
  curl_mime_filename(file, file_name.c_str());
  curl_mime_type(file, content_type.c_str());
  // A null pointer would clear the part instead of giving it empty content.
  curl_mime_data(file, file_bytes.empty() ? "" : file_bytes.data(), file_bytes.size());

  request.perform();
}

}  // namespace curl
