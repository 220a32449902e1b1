/*
 * Fetches the task list, lets the user pick one task by number and prints it as indented JSON. The
 * chosen task is shown from the list already received, without a second request. A failed request,
 * an unusable answer or a bad index ends the function without the completion line, while an empty
 * list still gets it.
 */
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "console/ask.h"
#include "console/log.h"
#include "console/visible.h"
#include "fth/fine_tunes.h"
#include "fth/request.h"
#include "fth/task_index.h"

namespace fth {

void list_fine_tunes(const config::Config& config) {
  const auto body = detail::send(config, {.method = detail::Method::get, .path = "/v1/fine-tunes"},
                                 {.progress = "Getting fine tune tasks from API...",
                                  .failure = "Error getting fine tune tasks from API: "});
  if (!body) return;
  const std::optional<nlohmann::json> data = detail::listing_data(*body);
  if (!data) return;
  // Refers into data, which must therefore live as long as tasks is used.
  const nlohmann::json& tasks = *data;
  if (tasks.empty()) {
    Log::warning("You don't have any fine tune tasks.");
    Log::info("Getting fine tune tasks completed.");
    return;
  }
  const std::size_t count = tasks.size();
  const std::string line =
      util::ask_line("You have " + std::to_string(count) + " fine tune task" + (count >= 2 ? "s" : "") +
                     ".\nPlease enter the index(1-indexed) of the fine tune task you want to see.\n(Placed "
                     "in creation time order, earliest first): ");
  std::size_t position = 0;
  try {
    // With three tasks the answer "3" gives position 2.
    position = detail::task_index(line, count);
  } catch (const std::invalid_argument& e) {
    Log::error(e.what());
    return;
  }
  std::cout << "Fine tune task " << position + 1 << " data:\n"
            << Log::visible(tasks[position].dump(2)) << '\n'
            << std::flush;
  Log::info("Getting fine tune tasks completed.");
}

}  // namespace fth
