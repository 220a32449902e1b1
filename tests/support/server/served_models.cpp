/*
 * Decides how the server treats the model a request names. refusal resolves the name against the
 * served models and returns an error reply for an unknown model, the wrong endpoint or a setting
 * that a reasoning model does not take, and nothing when the request may go on. plan_answer cuts
 * the scripted words to the request's token budget and gives the matching finish reason, which
 * finish_event can write as a stream event. Both read the body without throwing, so malformed JSON
 * is not refused here.
 */
#include "server/served_models.h"

#include <algorithm>

namespace test {

namespace {

Reply invalid_request(int status, const std::string& message, const nlohmann::json& param,
                      const nlohmann::json& code) {
  const nlohmann::json body = {
      {"error", {{"message", message}, {"type", "invalid_request_error"}, {"param", param}, {"code", code}}}};
  return Reply::json(body.dump(2) + "\n", status);
}

Reply model_not_found(const std::string& model) {
  return invalid_request(404, "The model `" + model + "` does not exist or you do not have access to it.",
                         nullptr, "model_not_found");
}

// The served model behind a fine-tuned name: "ft:BASE:org::id" or the older "BASE:ft-org-date".
const ServedModel* find_model(const std::vector<ServedModel>& models, std::string name) {
  // "ft:gpt-4o:org::id" gives "gpt-4o". Without a second colon the count is still larger than any
  // name, so substr takes all that follows "ft:".
  if (name.starts_with("ft:")) name = name.substr(3, name.find(':', 3) - 3);
  // Cuts the older form, so "curie:ft-org-date" gives "curie". The names that
  // Resources::complete_fine_tune makes have this form as well.
  const auto colon = name.find(":ft-");
  if (colon != std::string::npos) name.resize(colon);
  const auto found =
      std::find_if(models.begin(), models.end(), [&](const ServedModel& model) { return model.id == name; });
  return found == models.end() ? nullptr : &*found;
}

// A sampling setting a reasoning model takes at its default value only.
std::optional<Reply> fixed_setting(const nlohmann::json& body, const char* name, double default_value) {
  const auto value = body.find(name);
  // A setting that is absent or not a number is not refused, nor is one sent with exactly its
  // default value.
  if (value == body.end() || !value->is_number() || value->get<double>() == default_value)
    return std::nullopt;
  // refusal passes only 0.0 and 1.0 as defaults, so these two texts cover them. Another default
  // would need its own text.
  const std::string shown = default_value == 0 ? "0" : "1";
  return invalid_request(400,
                         std::string("Unsupported value: '") + name + "' does not support " + value->dump() +
                             " with this model. Only the default (" + shown + ") value is supported.",
                         name, "unsupported_value");
}

ServedModel served(std::string id, std::int64_t created, std::string owned_by = "system",
                   std::string shutdown_date = "", bool completions = false) {
  return {std::move(id), created, std::move(owned_by), std::move(shutdown_date), completions};
}

}  // namespace

// The model is not marked for completions, so refusal lets it through on the chat endpoint and
// turns it away from the completions endpoint.
ServedModel chat_model(std::string id, std::string owned_by) {
  return served(std::move(id), 1700000000, std::move(owned_by));
}

// A final true marks a model for the completions endpoint and against the chat endpoint. A
// shutdown date is only shown in the listing; refusal does not look at it, so such a model still
// answers.
std::vector<ServedModel> openai_models() {
  return {
      served("gpt-3.5-turbo", 1677610602, "openai"),
      served("gpt-3.5-turbo-instruct", 1692901427, "system", "", true),
      served("gpt-4", 1687882411, "openai"),
      served("gpt-4-turbo", 1712361441),
      served("gpt-4o", 1715367049),
      served("gpt-4o-mini", 1721172741),
      served("chatgpt-4o-latest", 1723515131, "system", "2026-02-17"),
      served("gpt-4.1", 1744316542),
      served("gpt-4.1-mini", 1744318173),
      served("gpt-4.1-nano", 1744321707),
      served("gpt-4.5-preview", 1740623059, "system", "2025-07-14"),
      served("o1", 1734375816),
      served("o1-mini", 1725649008, "system", "2025-10-27"),
      served("o3", 1744225308),
      served("o3-mini", 1737146383),
      served("o4-mini", 1744225351),
      served("gpt-5", 1754425777),
      served("gpt-5-mini", 1754425928),
      served("gpt-5-nano", 1754426384),
      served("gpt-5-chat-latest", 1754073306),
      served("gpt-5.1", 1762800000),
      served("babbage-002", 1692634615, "system", "", true),
      served("davinci-002", 1692634301, "system", "", true),
      served("text-davinci-003", 1669599635, "openai-internal", "2024-01-04", true),
      served("curie", 1649359874, "openai", "2024-01-04", true),
      served("davinci", 1649359874, "openai", "2024-01-04", true),
      served("text-embedding-ada-002", 1671217299, "openai-internal"),
      served("text-embedding-3-small", 1705948997),
      served("text-embedding-3-large", 1705953180),
  };
}

nlohmann::json model_list(const std::vector<ServedModel>& models) {
  // Gives the bare array of entries, without an enclosing list object; no models give an empty
  // array and not null.
  nlohmann::json data = nlohmann::json::array();
  for (const ServedModel& model : models) {
    nlohmann::json entry = {
        {"id", model.id}, {"object", "model"}, {"created", model.created}, {"owned_by", model.owned_by}};
    if (!model.shutdown_date.empty()) entry["shutdown_date"] = model.shutdown_date;
    data.push_back(std::move(entry));
  }
  return data;
}

bool is_reasoning_model(const std::string& model) {
  // Must come before the prefixes, because "gpt-5-chat-latest" also starts with "gpt-5" but does
  // not count as a reasoning model.
  if (model.ends_with("-chat-latest")) return false;
  // Matched as prefixes, so "o3-mini" and "gpt-5.1" count too, while "gpt-4o" does not.
  for (const char* family : {"o1", "o3", "o4", "gpt-5"}) {
    if (model.starts_with(family)) return true;
  }
  return false;
}

std::optional<Reply> refusal(const RecordedRequest& request, const std::vector<ServedModel>& models) {
  const bool chat = request.path == "/v1/chat/completions";
  const bool completions = request.path == "/v1/completions";
  if (request.method != "POST" || (!chat && !completions && request.path != "/v1/embeddings"))
    return std::nullopt;
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  // Without a usable model name there is nothing to judge, so the request is not refused here.
  if (!body.is_object() || !body.contains("model") || !body["model"].is_string()) return std::nullopt;
  const std::string model = body["model"];
  const ServedModel* served = find_model(models, model);
  // The order of the checks decides which error a request with several faults gets: first the
  // unknown model, then the wrong endpoint, then the parameters.
  if (served == nullptr) return model_not_found(model);
  if (chat && served->completions)
    return invalid_request(404,
                           "This is not a chat model and thus not supported in the v1/chat/completions "
                           "endpoint. Did you mean to use v1/completions?",
                           "model", nullptr);
  if (completions && !served->completions)
    return invalid_request(
        404,
        "This is a chat model and not supported in the v1/completions endpoint. Did you mean "
        "to use v1/chat/completions?",
        "model", nullptr);
  // Tests the resolved id and not the name as sent, so that "ft:o4-mini:org::id" is held to the
  // same limits as "o4-mini".
  if (!is_reasoning_model(served->id) || request.path == "/v1/embeddings") return std::nullopt;

  // The member's presence is enough, whatever its value; even a null is refused.
  if (body.contains("max_tokens"))
    return invalid_request(400,
                           "Unsupported parameter: 'max_tokens' is not supported with this model. Use "
                           "'max_completion_tokens' instead.",
                           "max_tokens", "unsupported_parameter");
  if (body.contains("logit_bias"))
    return invalid_request(400, "Unsupported parameter: 'logit_bias' is not supported with this model.",
                           "logit_bias", "unsupported_parameter");
  // Checked in this order, and the first setting off its default is the one reported: temperature
  // 0.2 together with top_p 0.5 gives the error for temperature.
  for (const auto& [name, default_value] : {std::pair{"temperature", 1.0},
                                            {"top_p", 1.0},
                                            {"presence_penalty", 0.0},
                                            {"frequency_penalty", 0.0}}) {
    if (auto refused = fixed_setting(body, name, default_value)) return refused;
  }
  return std::nullopt;
}

std::string finish_event(const std::string& reason, bool chat) {
  nlohmann::json choice = {{"index", 0}, {"finish_reason", reason}};
  // An empty delta or an empty text, depending on the endpoint, so the event carries the finish
  // reason without adding to the answer.
  if (chat)
    choice["delta"] = nlohmann::json::object();
  else
    choice["text"] = "";
  const nlohmann::json chunk = {{"id", chat ? "chatcmpl-fake" : "cmpl-fake"},
                                {"object", chat ? "chat.completion.chunk" : "text_completion"},
                                {"created", 1700000000},
                                {"choices", {choice}}};
  return "data: " + chunk.dump() + "\n\n";
}

PlannedAnswer plan_answer(const RecordedRequest& request, std::vector<std::string> words) {
  // Begins as the whole answer with "stop", which is what a request without a readable budget
  // gets.
  PlannedAnswer plan{std::move(words), "stop"};
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return plan;
  std::optional<std::size_t> budget;
  for (const char* name : {"max_tokens", "max_completion_tokens"}) {
    // The later name overwrites the earlier, so max_completion_tokens wins when both are given.
    // Negative numbers, fractions and other types are ignored.
    if (body.contains(name) && body[name].is_number_unsigned()) budget = body[name].get<std::size_t>();
  }
  if (!budget) return plan;
  const bool reasoning =
      body.contains("model") && body["model"].is_string() && is_reasoning_model(body["model"]);
  // One word counts as one token. A reasoning model first spends kReasoningTokens, so a budget of
  // two more than that leaves two words. The comparison keeps the unsigned subtraction from
  // wrapping when the budget is smaller.
  const std::size_t left =
      reasoning ? (*budget > kReasoningTokens ? *budget - kReasoningTokens : 0) : *budget;
  // An answer that fits exactly keeps "stop". Five words with three left are cut to three and end
  // with "length"; with none left the answer is empty.
  if (plan.words.size() > left) {
    plan.words.resize(left);
    plan.finish_reason = "length";
  }
  return plan;
}

}  // namespace test
