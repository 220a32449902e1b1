#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "api/key_status.h"

namespace api {

/// A model as the server lists it.
struct ListedModel {
  std::string id;
  /// "YYYY-MM-DD", or empty when the server gives none.
  std::string shutdown_date;
};

/// The models of a GET /v1/models answer, sorted by id: the "data" entries
/// that are objects with a string "id" (ids holding control characters are
/// left out), each with its "shutdown_date" when that is a string, or an
/// integer of Unix seconds shown as its UTC date. Throws curl::request_failed
/// "API returned json does not contain data. Json: " + an excerpt of `raw`.
std::vector<ListedModel> models_of(const nlohmann::json& answer, const std::string& raw);

/// Asks the server which models it has (GET /v1/models). An error answer is
/// reported (the service's message is printed) and thrown as
/// curl::request_failed with an empty text; `status` is written as
/// check_error writes it. Other failures throw curl::request_failed with
/// their text.
std::vector<ListedModel> list_models(const std::string& api_key, const std::string& api_base_url,
                                     APIKeyStatus& status);

}  // namespace api
