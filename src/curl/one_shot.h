#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "curl/request.h"

namespace curl {

// Each builds one request object, performs it and destroys it; every failure
// reaches the caller (see RequestObject::perform).

void get(const std::string& url, DataCallback data_callback, std::vector<std::string> headers,
         std::int32_t timeout, ProgressCallback progress_callback = default_progress(),
         RequestOptions options = {});

void post(const std::string& url, DataCallback data_callback, std::string body,
          std::vector<std::string> headers, std::int32_t timeout,
          ProgressCallback progress_callback = default_progress(), RequestOptions options = {});

void delete_(const std::string& url, DataCallback data_callback, std::vector<std::string> headers,
             std::int32_t timeout, ProgressCallback progress_callback = default_progress(),
             RequestOptions options = {});

/// A multipart POST of one text field and one file field.
void post_mime(const std::string& url, DataCallback data_callback, const std::string& text_field_name,
               const std::string& text_field_value, const std::string& file_field_name,
               const std::vector<char>& file_bytes, const std::string& file_name,
               const std::string& content_type, std::vector<std::string> headers, std::int32_t timeout,
               ProgressCallback progress_callback = default_progress(), RequestOptions options = {});

}  // namespace curl
