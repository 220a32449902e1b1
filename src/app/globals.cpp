#include "app/globals.h"

std::atomic<bool> sigint_flag{false};

const ProgressFunction cancel_on_sigint = [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
  // Two separate steps: a Ctrl+C is never reported twice, and one that lands
  // between them is lost, which is harmless.
  const bool pressed = sigint_flag.load();
  sigint_flag.exchange(false);
  return pressed ? 1 : 0;
};

const std::string user_prefix = "Me";
const std::string bot_prefix = "You";
const std::string prompt_extension = ".txt";
const std::string json_extension = ".json";
