// Peak memory (VmHWM) of the large-file paths, each measured in a forked child
// that starts small: a saved chat loaded and saved, a document Q&A loaded and
// saved, a text document split into chunks. The reference for each file is
// the peak of a child that only reads the file (file::read_text).
//
//   bench_peak_memory [--chat-mb N] [--doc-mb N] [--text-mb N] [--folder DIR]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/config.h"
#include "doc/split_text.h"
#include "file/file.h"
#include "file/program_folder_testing.h"
#include "records/document.h"
#include "records/float_codec.h"
#include "session/saved_chat.h"

namespace {

constexpr std::size_t kDimensions = 1536;
constexpr double kMB = 1024.0 * 1024.0;

// The loaders report on the terminal; give them one whose output is dropped.
void attach_terminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::exit(2);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0 || ::dup2(slave, STDOUT_FILENO) < 0) std::exit(2);
  ::close(slave);
  std::thread([master] {
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
  }).detach();
}

// The process's peak resident set so far, in bytes.
std::uint64_t peak_rss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Runs `work` in a child and gives the child's peak resident set; the child
// reports it through a pipe, since its exit status cannot carry it.
std::uint64_t measure(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(2);
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int out = ::dup(STDOUT_FILENO);
    attach_terminal();
    work();
    const std::uint64_t peak = peak_rss();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &peak, sizeof peak);
    ::close(out);
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::uint64_t peak = 0;
  if (::read(fds[0], &peak, sizeof peak) != sizeof peak) peak = 0;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::cerr << "a measurement failed\n";
  return peak;
}

std::string words(std::mt19937& random, std::size_t count) {
  static const char* const kWords[] = {"the",    "memory", "of",     "a",     "long", "chat",
                                       "keeps",  "every",  "answer", "with",  "its",  "embedding",
                                       "vector", "über",   "naïve",  "日本語"};
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kWords[random() % std::size(kWords)];
    text += (i % 12 == 11) ? ". " : " ";
  }
  return text;
}

// An embedding in the files' own form, one Base64 string per line as the
// two-space indented JSON has it.
void write_floats(std::ostream& out, std::mt19937& random, const std::string& indent) {
  std::uniform_real_distribution<float> value(-0.1f, 0.1f);
  for (std::size_t i = 0; i < kDimensions; ++i) {
    const nlohmann::json encoded = encode_floats({value(random)});
    out << indent << '"' << encoded[0].get<std::string>() << '"' << (i + 1 < kDimensions ? ",\n" : "\n");
  }
}

// A saved chat of about `bytes`, written piece by piece so the writer stays small.
void write_saved_chat(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(1);
  std::ofstream out(path, std::ios::binary);
  out << "{\n  \"histories\": [\n";
  for (std::int64_t stamp = 1700000000000; static_cast<std::uint64_t>(out.tellp()) < bytes; ++stamp) {
    if (stamp != 1700000000000) out << ",\n";
    out << "    {\n      \"input\": " << nlohmann::json(words(random, 40)).dump() << ",\n";
    out << "      \"input_embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"response\": " << nlohmann::json(words(random, 160)).dump() << ",\n";
    out << "      \"response_embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"time_stamp\": " << stamp << "\n    }";
  }
  out << "\n  ],\n  \"initial\": \"You are a helpful assistant.\\n\"\n}";
}

void write_docqa(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(2);
  std::ofstream out(path, std::ios::binary);
  out << "{\n  \"documents\": [\n";
  for (bool first = true; static_cast<std::uint64_t>(out.tellp()) < bytes; first = false) {
    if (!first) out << ",\n";
    out << "    {\n      \"embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"text\": " << nlohmann::json(words(random, 220)).dump() << "\n    }";
  }
  out << "\n  ],\n  \"initial\": \"Answer from the document.\\n\"\n}";
}

void write_text(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(3);
  std::ofstream out(path, std::ios::binary);
  while (static_cast<std::uint64_t>(out.tellp()) < bytes) out << words(random, 500) << "\n\n";
}

void report(const char* what, std::uint64_t file, std::uint64_t peak, std::uint64_t reference) {
  std::printf("%-28s %9.1f %10.1f %10.2f %13.2f\n", what, file / kMB, peak / kMB,
              static_cast<double>(peak) / file, static_cast<double>(peak) / reference);
}

std::uint64_t number_after(int argc, char** argv, const char* flag, std::uint64_t fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return std::stoull(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t chat_bytes = number_after(argc, argv, "--chat-mb", 200) << 20;
  const std::uint64_t doc_bytes = number_after(argc, argv, "--doc-mb", 50) << 20;
  const std::uint64_t text_bytes = number_after(argc, argv, "--text-mb", 50) << 20;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--folder") == 0) base = argv[i + 1];
  const std::filesystem::path folder = base / ("corvala-peak-memory-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "saved");
  std::filesystem::create_directories(folder / "documentQA");
  file::testing::set_program_folder(folder);

  const auto chat = folder / "saved" / "big.json";
  const auto docqa = folder / "documentQA" / "big.json";
  const auto text = folder / "documentQA" / "book.txt";
  write_saved_chat(chat, chat_bytes);
  write_docqa(docqa, doc_bytes);
  write_text(text, text_bytes);

  const std::uint64_t empty = measure([] {});
  std::printf("baseline of a child that does nothing: %.1f MB\n", empty / kMB);
  std::printf("%-28s %9s %10s %10s %13s\n", "", "file MB", "peak MB", "peak/file", "peak/read");

  const std::uint64_t chat_size = std::filesystem::file_size(chat);
  const std::uint64_t chat_read = measure([&] { (void)file::read_text(chat); });
  report("saved chat: read only", chat_size, chat_read, chat_read);
  report("saved chat: load", chat_size, measure([] { Corvala::p_load_saved("big"); }), chat_read);
  report("saved chat: load and save", chat_size, measure([] {
           Corvala::p_load_saved("big");
           Corvala::p_save_chat("big_copy");
         }),
         chat_read);

  const std::uint64_t doc_size = std::filesystem::file_size(docqa);
  const std::uint64_t doc_read = measure([&] { (void)file::read_text(docqa); });
  report("document Q&A: read only", doc_size, doc_read, doc_read);
  report("document Q&A: load", doc_size, measure([] { config::global_config.load_docQA("big", {}); }),
         doc_read);
  report("document Q&A: load and save", doc_size, measure([] {
           config::Config& config = config::global_config;
           config.load_docQA("big", {});
           nlohmann::json out;
           out["documents"] = doc::documents_to_json(*config.documents);
           out["initial"] = config.initial_prompt;
           file::write_text(out.dump(2), "documentQA/big_copy.json");
         }),
         doc_read);

  const std::uint64_t text_size = std::filesystem::file_size(text);
  const std::uint64_t text_read = measure([&] { (void)file::read_text(text); });
  report("text document: read only", text_size, text_read, text_read);
  report("text document: split", text_size,
         measure([&] { (void)doc::split_text(file::read_text(text), 300, true); }), text_read);

  std::filesystem::remove_all(folder);
  return 0;
}
