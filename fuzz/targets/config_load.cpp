// The configuration loader on any file text. Whatever it accepts or repairs,
// the file it leaves behind loads again without a message and gives the same
// values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "config/api_keys.h"
#include "config/config.h"
#include "file/file.h"
#include "fuzz_check.h"

namespace {

// Set once at start-up, then read for each input and by the exit handler, which can capture
// nothing.
std::filesystem::path folder;

// Unlike ==, this accepts a NaN that came back unchanged and rejects 0.0 turned into -0.0.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Holds copies, including the key list that is kept outside Config, so the first load's values
// survive the reset of the keys before the second load.
struct Snapshot {
  std::string api_base_url, model;
  bool chat;
  float temperature, top_p, frequency_penalty, presence_penalty;
  std::int32_t max_tokens;
  std::vector<std::pair<std::string, float>> logit_bias;
  std::uint32_t max_display_length, max_short_memory_length, max_reference_length;
  bool search_response, space_between_exchanges, debug_reference;
  std::vector<std::string> keys;
};

Snapshot take(const config::Config& c) {
  // The values are matched to members by position, so this order must follow the declaration order
  // in Snapshot. Swapping two neighbours of the same type, such as temperature and top_p, would
  // still compile.
  Snapshot s{c.api_base_url,
             c.get_model(),
             c.is_chat(),
             c.temperature,
             c.top_p,
             c.frequency_penalty,
             c.presence_penalty,
             c.max_tokens,
             c.logit_bias,
             c.max_display_length,
             c.max_short_memory_length,
             c.max_reference_length,
             c.search_response,
             c.space_between_exchanges,
             c.debug_reference,
             api::get_keys()};
  // Sorting makes the comparison ignore the order of the biases: {b, 1}, {a, 2} and {a, 2}, {b, 1}
  // both become {a, 2}, {b, 1}. The keys are left unsorted, so their order counts.
  std::sort(s.logit_bias.begin(), s.logit_bias.end());
  return s;
}

void compare(const Snapshot& a, const Snapshot& b) {
  FUZZ_CHECK(a.api_base_url == b.api_base_url && a.model == b.model && a.chat == b.chat, "texts changed");
  FUZZ_CHECK(same_bits(a.temperature, b.temperature) && same_bits(a.top_p, b.top_p) &&
                 same_bits(a.frequency_penalty, b.frequency_penalty) &&
                 same_bits(a.presence_penalty, b.presence_penalty),
             "a sampling value changed on the way through the file");
  FUZZ_CHECK(a.max_tokens == b.max_tokens && a.max_display_length == b.max_display_length &&
                 a.max_short_memory_length == b.max_short_memory_length &&
                 a.max_reference_length == b.max_reference_length,
             "a count changed");
  FUZZ_CHECK(a.search_response == b.search_response &&
                 a.space_between_exchanges == b.space_between_exchanges &&
                 a.debug_reference == b.debug_reference,
             "a flag changed");
  FUZZ_CHECK(a.keys == b.keys, "the keys changed");
  // Must precede the loop, which indexes b by the size of a.
  FUZZ_CHECK(a.logit_bias.size() == b.logit_bias.size(), "the bias list changed");
  for (std::size_t i = 0; i < a.logit_bias.size(); ++i)
    FUZZ_CHECK(a.logit_bias[i].first == b.logit_bias[i].first &&
                   same_bits(a.logit_bias[i].second, b.logit_bias[i].second),
               "a bias changed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Saving syncs the file; memory-backed storage keeps that cheap.
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  // The process id keeps fuzzing processes that run side by side from overwriting each other's
  // config.json.
  folder = base / ("corvala-fuzz-config-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The error_code overload reports failure without throwing; an exception leaving an exit handler
  // would terminate the process.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = folder / "config.json";
  {
    // The inner block closes the stream, and so flushes it, before the loader opens the file.
    // Truncation removes what a longer earlier input left behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The keys outlast a Config object, so those of the previous input would otherwise leak into
  // this one.
  api::set_keys({});
  config::Config first(path);
  try {
    // Messages are not looked at here, since arbitrary text may well need repair; only the second
    // load has to be quiet.
    first.load({});
  } catch (const nlohmann::json::exception&) {
    // Not JSON: the loader leaves the file alone.
    return 0;
  }
  // The next start reads what this one kept or wrote back.
  first.save();
  // Has to be taken before the next set_keys, because take reads the current keys through
  // api::get_keys.
  const Snapshot before = take(first);

  // Without this second reset, keys left from the first load could hide that the file had lost
  // them.
  api::set_keys({});
  config::Config second(path);
  bool complained = false;
  second.load([&](const Log::LogMsg<std::filesystem::path>& msg) {
    // Messages of level 0 are tolerated; any other level counts as a complaint.
    if (msg.level != 0) complained = true;
  });
  FUZZ_CHECK(!complained, "a saved configuration does not load without messages");
  compare(before, take(second));
  return 0;
}
