/*
 * Converts between the "models" object of the configuration file and the rows used for model
 * lookup. Reading fills a fresh row member by member and keeps it only if no member was refused;
 * the caller's callback gets the reason otherwise. Writing spells out all five members of a row,
 * including those the file had left to their defaults.
 */
#include "config/model_rows.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace config::detail {

namespace {

using json = nlohmann::json;

// The reason an entry's member cannot be taken, or empty when it was taken into `info`.
std::string take_member(const std::string& member, const json& value, api::ModelInfo& info) {
  if (member == "context" || member == "max_output") {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
      return "its " + member + " is not an unsigned integer";
    (member == "context" ? info.context : info.max_output) = value.get<std::uint32_t>();
  } else if (member == "encoding") {
    // The string test guards get_ref, which throws on another type; a non-string thus ends in the
    // same message as an unknown name.
    const auto kind =
        value.is_string() ? api::encoding_named(value.get_ref<const std::string&>()) : std::nullopt;
    if (!kind) return "its encoding is none of cl100k_base, o200k_base, p50k_base, p50k_edit and r50k_base";
    info.encoding = *kind;
  } else if (member == "endpoint") {
    // Comparing JSON with a text is simply false for a number or null, so no separate type test is
    // needed.
    if (value == "chat")
      info.endpoint = api::Endpoint::chat;
    else if (value == "completions")
      info.endpoint = api::Endpoint::completions;
    else
      return "its endpoint is neither \"chat\" nor \"completions\"";
  } else if (member == "reasoning") {
    if (!value.is_boolean()) return "its reasoning is not a boolean";
    info.reasoning = value.get<bool>();
  } else {
    return "it has the unknown member " + json(member).dump();
  }
  return {};
}

}  // namespace

api::ModelRows read_model_rows(const json& models, const std::function<void(const std::string&)>& reject) {
  api::ModelRows rows;
  for (const auto& [prefix, entry] : models.items()) {
    // Dumping the prefix as JSON quotes and escapes it for the messages.
    const std::string name = json(prefix).dump();
    if (!entry.is_object()) {
      reject("Argument models has non-object entry " + name + ".");
      continue;
    }
    // Created anew for each entry, so nothing leaks from one row to the next and an omitted member
    // keeps its default; {} is a valid entry.
    api::ModelInfo info;
    std::string problem;
    for (const auto& [member, value] : entry.items()) {
      problem = take_member(member, value, info);
      // The first problem ends the entry. With a good context but a bad endpoint, the context
      // already taken is discarded with the row.
      if (!problem.empty()) break;
    }
    if (problem.empty())
      rows.emplace_back(prefix, info);
    else
      reject("Argument models's entry " + name + " is dropped: " + problem + ".");
  }
  return rows;
}

json model_rows_json(const api::ModelRows& rows) {
  json models = json::object();
  for (const auto& [prefix, info] : rows) {
    models[prefix] = {{"context", info.context},
                      {"max_output", info.max_output},
                      {"encoding", std::string(api::encoding_name(info.encoding))},
                      {"endpoint", info.endpoint == api::Endpoint::chat ? "chat" : "completions"},
                      {"reasoning", info.reasoning}};
  }
  return models;
}

}  // namespace config::detail
