#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

/// Set by the SIGINT handler while the chat loop runs; read and cleared by
/// `cancel_on_sigint`, and reset by the chat loop before each request.
extern std::atomic<bool> sigint_flag;

/// A transfer's progress callback: download total, downloaded, upload total,
/// uploaded. A non-zero result aborts the transfer.
using ProgressFunction = std::function<int(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>;

/// Returns 1 (and clears the flag) when Ctrl+C was pressed since the last reset.
extern const ProgressFunction cancel_on_sigint;

/// The names under which the user's and the model's turns are shown and sent.
extern const std::string user_prefix;  // "Me"
extern const std::string bot_prefix;   // "You"

/// The endings the system appends to file names typed without them.
extern const std::string prompt_extension;  // ".txt"
extern const std::string json_extension;    // ".json"
