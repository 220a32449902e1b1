#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "api/models.h"

namespace config::detail {

/// The entries of config.json's "models" object, by name prefix: each an
/// object with the optional members "context" and "max_output" (unsigned
/// integers, 0 for none), "encoding" (a tiktoken encoding name), "endpoint"
/// ("chat" or "completions") and "reasoning" (a boolean). An entry with a
/// member it cannot take is reported through `reject` and dropped.
api::ModelRows read_model_rows(const nlohmann::json& models,
                               const std::function<void(const std::string&)>& reject);

/// The rows as config.json holds them, every member written out.
nlohmann::json model_rows_json(const api::ModelRows& rows);

}  // namespace config::detail
