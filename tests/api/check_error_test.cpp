/*
 * Feeds hand-written JSON answers to api::check_error and compares its three results with a table:
 * the returned flag, the status it writes and the text it prints. Each row passes through check(),
 * which makes the call in a child process on a pseudo-terminal, gets flag and status back packed
 * into one exit status, and unpacks them in the parent. The first test covers answers with an
 * error object, the second status answers and values that must not count as errors.
 */
#include "api/check_error.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "pty/pty.h"

namespace {

using api::APIKeyStatus;

// One row: the answer, the show_message flag and the expected results. The printed text is
// compared with everything the child wrote, so an empty string demands silence.
struct Case {
  const char* name;
  const char* response;
  bool show_message;
  bool is_error;
  APIKeyStatus status;
  std::string printed;  // the terminal's text without escape sequences
};

// The classification prints through Log, which needs a terminal: each case
// runs in a child on a pseudo-terminal and reports its result as the exit status.
void check(const Case& c) {
  // The rows share the expectations below, so without this trace a failure would not tell which
  // row caused it.
  SCOPED_TRACE(c.name);
  // Parsed in the parent, so a mistyped row throws here and is not mistaken for a result of the
  // child.
  const nlohmann::json response = nlohmann::json::parse(c.response);
  test::Pty pty = test::Pty::run([&] {
    // No row expects EMPTY, so a call that leaves the status unwritten fails the comparison, even
    // where the answer is no error.
    APIKeyStatus status = APIKeyStatus::EMPTY;
    const bool is_error = api::check_error(response, status, c.show_message);
    // An exit status is a single number, so the flag takes the lowest bit and the status the bits
    // above it. INVALID is 4, so an invalid key gives 4 * 2 + 1 = 9. The exit status keeps only
    // eight bits, which limits a status to 127.
    return static_cast<int>(status) * 2 + (is_error ? 1 : 0);
  });
  // Waiting for the end first lets the output comparison below cover all that the child printed.
  const int exit_status = pty.wait_exit();
  EXPECT_EQ(exit_status % 2 == 1, c.is_error);
  // Integer division drops the flag bit: 9 / 2 is 4 again.
  EXPECT_EQ(static_cast<APIKeyStatus>(exit_status / 2), c.status);
  EXPECT_EQ(test::plain_text(pty.output()), c.printed);
}

// The rows fix the order of decision. A string code decides first, and the type counts only when
// the code is null, missing or not a string. So type "tokens" means a rate limit beside a null
// code, but UNKNOWN_ERROR beside "model_not_found". With neither, the answer is unknown, unless a
// discord field comes with the invalid-key message.
TEST(CheckError, ErrorObjects) {
  // The service's message is printed only with show_message, but diagnostics follow other rules.
  // An unknown code or type is reported when the message is not shown, while an answer with
  // neither is dumped in both cases, ahead of the message if there is one. The dump is indented by
  // two spaces, which the expected strings repeat exactly.
  const Case cases[] = {
      {"invalid key, shown: the service's message is replaced",
       R"({"error":{"message":"Incorrect API key provided: sk-abc.","type":"invalid_request_error","code":"invalid_api_key"}})",
       true, true, APIKeyStatus::INVALID, "\nAPI returned error: The API key is invalid.\n"},
      {"invalid key, not shown: nothing printed",
       R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error","code":"invalid_api_key"}})",
       false, true, APIKeyStatus::INVALID, ""},
      {"deactivated account", R"({"error":{"message":"Deactivated.","code":"account_deactivated"}})", false,
       true, APIKeyStatus::INVALID, ""},
      {"quota, shown with the service's message",
       R"({"error":{"message":"You exceeded your current quota.","type":"insufficient_quota","code":null}})",
       true, true, APIKeyStatus::EXCEEDED_QUOTA, "\nAPI returned error: You exceeded your current quota.\n"},
      {"request rate limit", R"({"error":{"message":"Slow down.","type":"requests","code":null}})", false,
       true, APIKeyStatus::RATE_LIMIT_REACHED, ""},
      {"token rate limit, shown", R"({"error":{"message":"Slow down.","type":"tokens","code":null}})", true,
       true, APIKeyStatus::RATE_LIMIT_REACHED, "\nAPI returned error: Slow down.\n"},
      // Today's answers name the rate limit and the quota by code.
      {"today's rate limit, by code",
       R"({"error":{"message":"Rate limit reached for gpt-4o on requests per min (RPM): Limit 3, Used 3, Requested 1.","type":"requests","param":null,"code":"rate_limit_exceeded"}})",
       false, true, APIKeyStatus::RATE_LIMIT_REACHED, ""},
      {"today's token rate limit, shown",
       R"({"error":{"message":"Rate limit reached on tokens per min.","type":"tokens","param":null,"code":"rate_limit_exceeded"}})",
       true, true, APIKeyStatus::RATE_LIMIT_REACHED, "\nAPI returned error: Rate limit reached on tokens per min.\n"},
      {"today's quota, by code",
       R"({"error":{"message":"You exceeded your current quota.","type":"insufficient_quota","param":null,"code":"insufficient_quota"}})",
       true, true, APIKeyStatus::EXCEEDED_QUOTA, "\nAPI returned error: You exceeded your current quota.\n"},
      {"the quota code decides whatever the type",
       R"({"error":{"message":"Quota.","type":"requests","code":"insufficient_quota"}})", false, true,
       APIKeyStatus::EXCEEDED_QUOTA, ""},
      {"another string code decides alone, even beside type tokens",
       R"({"error":{"message":"No such model.","type":"tokens","code":"model_not_found"}})", false, true,
       APIKeyStatus::UNKNOWN_ERROR, "API returned error code. Code: model_not_found\n"},
      {"an unknown code with the message shown prints the message only",
       R"({"error":{"message":"No such model.","type":"invalid_request_error","code":"model_not_found"}})",
       true, true, APIKeyStatus::UNKNOWN_ERROR, "\nAPI returned error: No such model.\n"},
      {"a code that is no string counts as absent",
       R"({"error":{"message":"Slow down.","type":"requests","code":429}})", false, true,
       APIKeyStatus::RATE_LIMIT_REACHED, ""},
      {"an unknown type, not shown", R"({"error":{"message":"Oops.","type":"server_error","code":null}})",
       false, true, APIKeyStatus::UNKNOWN_ERROR, "API returned error type. Type: server_error\n"},
      {"only a message, shown: the whole answer and the message",
       R"({"error":{"message":"Something went wrong."}})", true, true, APIKeyStatus::UNKNOWN_ERROR,
       "API returned unknown error. Json: {\n  \"error\": {\n    \"message\": \"Something went wrong.\"\n  "
       "}\n}\n"
       "\nAPI returned error: Something went wrong.\n"},
      {"only a message, not shown: the whole answer all the same",
       R"({"error":{"message":"Something went wrong."}})", false, true, APIKeyStatus::UNKNOWN_ERROR,
       "API returned unknown error. Json: {\n  \"error\": {\n    \"message\": \"Something went wrong.\"\n  "
       "}\n}\n"},
      {"an empty error object", R"({"error":{}})", true, true, APIKeyStatus::UNKNOWN_ERROR,
       "API returned unknown error. Json: {\n  \"error\": {}\n}\n"},
      {"discord answer with the invalid-key message",
       R"({"error":{"message":"VEVAR: Your API KEY is INVALID, get a new one.","discord":"https://discord.gg/x"}})",
       true, true, APIKeyStatus::INVALID, "\nAPI returned error: The API key is invalid.\n"},
      {"discord answer with another message",
       R"({"error":{"message":"VEVAR: busy","discord":"https://discord.gg/x"}})", false, true,
       APIKeyStatus::UNKNOWN_ERROR, ""},
      {"the invalid-key message without discord is unknown",
       R"({"error":{"message":"VEVAR: Your API KEY is INVALID"}})", false, true, APIKeyStatus::UNKNOWN_ERROR,
       "API returned unknown error. Json: {\n  \"error\": {\n    \"message\": \"VEVAR: Your API KEY is "
       "INVALID\"\n  "
       "}\n}\n"},
  };
  // Each row gets its own child, so neither text nor status can carry over from one row to the
  // next.
  for (const Case& c : cases) check(c);
}

// Only a boolean false in status makes an error here, with its text taken from response. The array
// holds an object with an invalid key code and still counts as VALID, so the search must not
// descend into elements. The number checks that a value without members is accepted too.
TEST(CheckError, StatusAnswersAndOtherValues) {
  // The rows that are no error all set show_message, so their empty output comes from the
  // classification and not from the flag.
  const Case cases[] = {
      {"status false with a response, shown", R"({"status":false,"response":"Not in your region."})", true,
       true, APIKeyStatus::UNKNOWN_ERROR, "\nAPI returned error: Not in your region.\n"},
      {"status false, not shown", R"({"status":false,"response":"Not in your region."})", false, true,
       APIKeyStatus::UNKNOWN_ERROR, ""},
      {"status true is no error", R"({"status":true,"response":"fine"})", true, false, APIKeyStatus::VALID,
       ""},
      {"a status that is no boolean is no error", R"({"status":"false"})", true, false, APIKeyStatus::VALID,
       ""},
      {"an error that is a string is no error", R"({"error":"bad"})", true, false, APIKeyStatus::VALID, ""},
      {"a successful embeddings answer", R"({"data":[{"embedding":[0.5]}]})", true, false,
       APIKeyStatus::VALID, ""},
      {"an array", R"([{"error":{"code":"invalid_api_key"}}])", true, false, APIKeyStatus::VALID, ""},
      {"a number", "42", true, false, APIKeyStatus::VALID, ""},
  };
  // For an answer that is no error the child must exit with 0, because VALID is 0 and the flag bit
  // is clear.
  for (const Case& c : cases) check(c);
}

}  // namespace
