// The saved chat reader on any file text: it loads or refuses with its
// message, and a chat it loaded, saved again, loads back to the same text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/config.h"
#include "file/program_folder_testing.h"
#include "fuzz_check.h"
#include "records/exchange_history.h"
#include "session/saved_chat.h"
#include "tty_stdout.h"

namespace {

std::filesystem::path folder;

std::string load_as_text(const std::string& name) {
  config::global_config.chat_history = std::make_shared<chat::ExchangeHistory>();
  config::global_config.initial_prompt.clear();
  if (!Corvala::p_load_saved(name)) return {};
  return Corvala::saved_chat_text(config::global_config.initial_prompt, *config::global_config.chat_history);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader reports through Log, which insists on a terminal.
  fuzz::attach_terminal();
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  folder = base / ("corvala-fuzz-saved-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "saved");
  file::testing::set_program_folder(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(folder / "saved" / "in.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string first = load_as_text("in");
  if (first.empty()) return 0;
  {
    std::ofstream out(folder / "saved" / "again.json", std::ios::binary | std::ios::trunc);
    out << first;
  }
  const std::string second = load_as_text("again");
  FUZZ_CHECK(!second.empty(), "a saved chat written by the program does not load");
  FUZZ_CHECK(second == first, "a saved chat changed on its way through the file");
  return 0;
}
