// Peak memory (VmHWM) and time of the large-file paths, each measured in a
// forked child that starts small: a saved chat loaded and saved, a document
// Q&A loaded and saved, a text document split into chunks. Beside them, in
// the same run:
// - the whole-file read alone (file::read_text), the memory reference;
// - simdjson parsing the same text held in memory, the speed reference of a
//   load (its own child, so its buffers are as fresh as the loader's), and
//   simdjson's whole load with the read;
// - a direct writer of the same bytes, the speed reference of a save;
// - the load and save by nlohmann/json's value, as the program did before.
//
//   bench_peak_memory [--chat-mb N] [--doc-mb N] [--text-mb N] [--folder DIR]
//
// The program's own benchmark file is --chat-mb 620 (10,000 answered exchanges).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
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
#include <simdjson.h>

#include "config/config.h"
#include "doc/split_text.h"
#include "file/file.h"
#include "file/program_folder_testing.h"
#include "records/document.h"
#include "records/exchange_history.h"
#include "records/float_codec.h"
#include "records/record_text.h"
#include "session/saved_chat.h"

namespace {

constexpr std::size_t kDimensions = 1536;
// A mebibyte, matching the shift by 20 that main applies to its flags.
constexpr double kMB = 1024.0 * 1024.0;

// The loaders report on the terminal; give them one whose output is dropped.
void attach_terminal() {
  // O_NOCTTY keeps the new terminal from becoming the process's controlling one. The slave side
  // can be opened only after grantpt and unlockpt have succeeded on the master.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::exit(2);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  // Only input and output move to the terminal. Standard error stays where it was, so messages
  // written there still reach the user.
  if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0 || ::dup2(slave, STDOUT_FILENO) < 0) std::exit(2);
  ::close(slave);
  // A terminal's buffer is finite, and a writer blocks once it is full, so something has to keep
  // reading the master side. The thread takes the descriptor by value because this function
  // returns while it runs, and it is detached because the child ends without joining it.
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
  // The line reads like "VmHWM:   1234 kB". Dropping the six characters of the label leaves a
  // number that stoull reads past the blanks and up to the unit, so 1234 becomes 1,263,616 bytes.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Crosses the pipe as raw bytes, so it must stay trivially copyable: no strings, vectors or
// pointers. Both ends are the same program, so the layout agrees.
struct Measure {
  std::uint64_t peak = 0;
  double seconds = 0;
};

// Runs `prepare` and then `work` in a child and gives the child's peak
// resident set and the seconds `work` took; the child reports them through a
// pipe, since its exit status cannot carry them.
Measure measure(const std::function<void()>& prepare, const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(2);
  // A fork copies unwritten output along with everything else, and the child could then print it a
  // second time.
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int out = ::dup(STDOUT_FILENO);
    attach_terminal();
    // Preparation is outside the clock but not outside the memory figure: the peak covers the
    // child's whole life. A save measured after a load therefore reports the higher of the two
    // peaks, not the save's own.
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read after the work has returned and freed its locals, which is fine because the high-water
    // mark does not fall when memory is released.
    m.peak = peak_rss();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &m, sizeof m);
    ::close(out);
    // Ends the child without running static destructors or exit handlers inherited from the
    // parent, while the terminal thread is still reading.
    std::_Exit(0);
  }
  ::close(fds[1]);
  Measure m;
  // Blocks until the child reports or dies. The parent has closed its own write end by now, so a
  // child that dies early gives end of file instead of a wait without end, and the short read
  // leaves a zeroed result.
  if (::read(fds[0], &m, sizeof m) != sizeof m) m = {};
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed setup (exit 2), a failed simdjson parse (exit 3) or a death by signal all show here.
  // The run goes on with whatever was read from the pipe.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::cerr << "a measurement failed\n";
  return m;
}

// For work that needs nothing in place beforehand, so that all of it is timed.
Measure measure(const std::function<void()>& work) {
  return measure([] {}, work);
}

// Every word is followed by a separator, so the text ends in a blank, and a full stop comes after
// each twelfth word: 40 words have stops after words 12, 24 and 36. The non-ASCII words put two-
// and three-byte UTF-8 sequences into the files.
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
    // Each float is encoded as a vector of its own, which gives an array with one string. Encoding
    // the whole embedding in one call would mean holding it all at once.
    const nlohmann::json encoded = encode_floats({value(random)});
    // JSON allows no comma after the last element.
    out << indent << '"' << encoded[0].get<std::string>() << '"' << (i + 1 < kDimensions ? ",\n" : "\n");
  }
}

// A saved chat of about `bytes`, written piece by piece so the writer stays small.
void write_saved_chat(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(1);
  std::ofstream out(path, std::ios::binary);
  out << "{\n  \"histories\": [\n";
  // The size is tested before each exchange, so the file passes `bytes` by up to one exchange, and
  // main asks the file system for the real size. The stamp is also the loop counter, and its
  // starting value marks the first exchange, which gets no comma before it.
  for (std::int64_t stamp = 1700000000000; static_cast<std::uint64_t>(out.tellp()) < bytes; ++stamp) {
    if (stamp != 1700000000000) out << ",\n";
    // dump() supplies the quotes and escapes and leaves non-ASCII text as UTF-8. The keys are
    // written in alphabetical order, the order in which nlohmann/json's default object keeps them,
    // so the layout matches a two-space dump of the same value.
    out << "    {\n      \"input\": " << nlohmann::json(words(random, 40)).dump() << ",\n";
    out << "      \"input_embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"response\": " << nlohmann::json(words(random, 160)).dump() << ",\n";
    out << "      \"response_embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"time_stamp\": " << stamp << "\n    }";
  }
  // The doubled backslash puts the two-character escape \n into the file, so the loaded prompt
  // ends in one real line feed.
  out << "\n  ],\n  \"initial\": \"You are a helpful assistant.\\n\"\n}";
}

void write_docqa(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(2);
  std::ofstream out(path, std::ios::binary);
  out << "{\n  \"documents\": [\n";
  // Documents have no time stamp to count by, so a flag marks the first one. As with the chat, the
  // last document may carry the file past `bytes`.
  for (bool first = true; static_cast<std::uint64_t>(out.tellp()) < bytes; first = false) {
    if (!first) out << ",\n";
    out << "    {\n      \"embeddings\": [\n";
    write_floats(out, random, "        ");
    out << "      ],\n      \"text\": " << nlohmann::json(words(random, 220)).dump() << "\n    }";
  }
  out << "\n  ],\n  \"initial\": \"Answer from the document.\\n\"\n}";
}

// Paragraphs of 500 words with a blank line between them. As 500 is 41 times 12 and 8 over, each
// paragraph ends in eight words without a full stop.
void write_text(const std::filesystem::path& path, std::uint64_t bytes) {
  std::mt19937 random(3);
  std::ofstream out(path, std::ios::binary);
  while (static_cast<std::uint64_t>(out.tellp()) < bytes) out << words(random, 500) << "\n\n";
}

// One row: sizes, peak against the file and against the plain read, speed and
// its ratio to the row's speed reference.
void report(const char* what, std::uint64_t file, Measure m, std::uint64_t read_peak, double reference_mb_s) {
  // A 200 MB file handled in 0.5 s gives 400 MB/s, and against a reference of 800 the last column
  // shows 0.500. A reference of 0 means the row has none, and the column then shows 1.000. The
  // column widths must stay in step with the header that main prints.
  const double mb_s = file / kMB / m.seconds;
  std::printf("%-34s %8.1f %9.1f %9.2f %9.2f %8.2f %9.1f %9.3f\n", what, file / kMB, m.peak / kMB,
              static_cast<double>(m.peak) / file, static_cast<double>(m.peak) / read_peak, m.seconds, mb_s,
              reference_mb_s > 0 ? mb_s / reference_mb_s : 1.0);
}

double mb_per_s(std::uint64_t bytes, const Measure& m) { return bytes / kMB / m.seconds; }

// The reference writer: the bytes of the program's writer for these files
// (their texts need no escapes but the line feed), appended with nothing but
// the standard library into a string reserved at the file's size.
void append_quoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    // A quote or backslash gets a backslash in front and is then appended itself below. A line
    // feed is replaced altogether, hence the `continue`. Other control characters would go out
    // unescaped, so this suits only texts like the generated ones.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

void append_floats(std::string& out, const std::vector<float>& values, const char* indent) {
  out += "[\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto bits = std::bit_cast<std::uint32_t>(values[i]);
    // Taken by shifts, lowest byte first, so the order does not depend on the machine's own.
    const unsigned b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
    // Four bytes fill five 6-bit digits and two bits of a sixth, and two '=' pad the group to
    // eight characters. For 1.0f the bits are 0x3F800000, the bytes 00 00 80 3F and the text
    // "AACAPw==".
    const char base64[] = {k[b0 >> 2], k[((b0 & 3) << 4) | (b1 >> 4)], k[((b1 & 15) << 2) | (b2 >> 6)],
                           k[b2 & 63], k[b3 >> 2], k[(b3 & 3) << 4], '=', '='};
    out += indent;
    out += "  \"";
    // The array has no terminating null, so its length must be passed. With the six-space indent
    // used here, a line comes to 20 bytes: eight blanks, two quotes, eight characters, a comma and
    // a line feed.
    out.append(base64, sizeof base64);
    out += i + 1 < values.size() ? "\",\n" : "\"\n";
  }
  out += indent;
  out += "]";
}

// Main compares this output byte for byte with the program's own save, so each blank, line feed
// and key order here has to follow that format. `size` is the size of the loaded file; reserving
// it up front avoids the copies of a growing string, which would add to both time and peak.
std::string direct_saved_chat(const chat::ExchangeHistory& history, const std::string& initial,
                              std::size_t size) {
  std::string out;
  out.reserve(size);
  out += "{\n  \"histories\": [\n";
  for (const auto& e : history.items) {
    // Comparing addresses finds the first element without an index. It works because `e` is a
    // reference into the container; a copy would have an address of its own.
    if (&e != &history.items.front()) out += ",\n";
    out += "    {\n      \"input\": ";
    append_quoted(out, e->input());
    out += ",\n      \"input_embeddings\": ";
    append_floats(out, e->input_embeddings(), "      ");
    out += ",\n      \"response\": ";
    append_quoted(out, e->response());
    out += ",\n      \"response_embeddings\": ";
    append_floats(out, e->response_embeddings(), "      ");
    out += ",\n      \"time_stamp\": " + std::to_string(e->time_stamp()) + "\n    }";
  }
  out += "\n  ],\n  \"initial\": ";
  append_quoted(out, initial);
  out += "\n}";
  return out;
}

// The counterpart for document Q&A files, under the same byte-for-byte comparison and with the
// same reservation.
std::string direct_docqa(const std::vector<std::shared_ptr<doc::Document>>& documents, const std::string& initial,
                         std::size_t size) {
  std::string out;
  out.reserve(size);
  out += "{\n  \"documents\": [\n";
  for (const auto& d : documents) {
    if (&d != &documents.front()) out += ",\n";
    out += "    {\n      \"embeddings\": ";
    append_floats(out, d->embeddings(), "      ");
    out += ",\n      \"text\": ";
    append_quoted(out, d->text());
    out += "\n    }";
  }
  out += "\n  ],\n  \"initial\": ";
  append_quoted(out, initial);
  out += "\n}";
  return out;
}

// simdjson's parse of the file's text held in memory (the read not timed),
// or its whole load with the read.
Measure simdjson_parse(const std::filesystem::path& path, bool with_read) {
  // Both steps reach the text through a shared pointer: a std::function must be copyable, and a
  // padded_string can only be moved. The text is filled in the child, so the parent's string stays
  // empty.
  auto text = std::make_shared<simdjson::padded_string>();
  const auto read = [path, text] { *text = simdjson::padded_string(file::read_text(path)); };
  // The same read goes either into the untimed preparation or into the timed work. The peak
  // includes the text in both cases.
  return measure(with_read ? std::function<void()>([] {}) : std::function<void()>(read), [=] {
    if (with_read) read();
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(*text).get(doc)) std::exit(3);
  });
}

// The first occurrence counts. The loop stops one short of the end, so a flag given last, without
// a value, is ignored and the fallback is used. A value that does not start with a number makes
// stoull throw.
std::uint64_t number_after(int argc, char** argv, const char* flag, std::uint64_t fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return std::stoull(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  // From mebibytes to bytes: 200 becomes 209,715,200.
  const std::uint64_t chat_bytes = number_after(argc, argv, "--chat-mb", 200) << 20;
  const std::uint64_t doc_bytes = number_after(argc, argv, "--doc-mb", 50) << 20;
  const std::uint64_t text_bytes = number_after(argc, argv, "--text-mb", 50) << 20;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--folder") == 0) base = argv[i + 1];
  // The process id keeps runs that share a base folder apart.
  const std::filesystem::path folder = base / ("corvala-peak-memory-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "saved");
  std::filesystem::create_directories(folder / "documentQA");
  // Set before the first fork, so every child inherits it. The relative names written below, such
  // as "saved/big_direct.json", are read back from this folder.
  file::testing::set_program_folder(folder);

  const auto chat = folder / "saved" / "big.json";
  const auto docqa = folder / "documentQA" / "big.json";
  const auto text = folder / "documentQA" / "book.txt";
  write_saved_chat(chat, chat_bytes);
  write_docqa(docqa, doc_bytes);
  write_text(text, text_bytes);

  // The cost of the fork, the terminal and its thread alone. It is printed for comparison and not
  // subtracted from the rows.
  const Measure empty = measure([] {});
  std::printf("baseline of a child that does nothing: %.1f MB\n", empty.peak / kMB);
  std::printf("%-34s %8s %9s %9s %9s %8s %9s %9s\n", "", "file MB", "peak MB", "peak/file", "peak/read", "s",
              "MB/s", "speed/ref");

  // Used as the preparation of each save. A child's global configuration vanishes with the child,
  // so every save has to load the chat again.
  const auto load_chat = [] { Corvala::p_load_saved("big"); };

  const std::uint64_t chat_size = std::filesystem::file_size(chat);
  // The peak of this row is the divisor of the "peak/read" column in all the chat rows.
  const Measure chat_read = measure([&] { (void)file::read_text(chat); });
  const Measure chat_simd = simdjson_parse(chat, false);
  const double chat_simd_mb_s = mb_per_s(chat_size, chat_simd);
  report("saved chat: read_text", chat_size, chat_read, chat_read.peak, 0);
  report("saved chat: simdjson parse (ref)", chat_size, chat_simd, chat_read.peak, chat_simd_mb_s);
  report("saved chat: simdjson read+parse", chat_size, simdjson_parse(chat, true), chat_read.peak, chat_simd_mb_s);
  report("saved chat: load", chat_size, measure([] { Corvala::p_load_saved("big"); }), chat_read.peak,
         chat_simd_mb_s);
  report("saved chat: load by value (before)", chat_size, measure([&] {
           const nlohmann::json j = nlohmann::json::parse(file::read_text(chat));
           config::global_config.initial_prompt = j.at("initial").get<std::string>();
           // `j` lives to the end of the lambda, so the peak covers the JSON value and the history
           // built from it together.
           config::global_config.chat_history = std::make_shared<chat::ExchangeHistory>(j.at("histories"));
         }),
         chat_read.peak, chat_simd_mb_s);
  // Only the writing is timed, but the peak covers the load too, as it does for the saves compared
  // with it.
  const Measure chat_direct = measure(load_chat, [size = chat_size] {
    file::write_text(direct_saved_chat(*config::global_config.chat_history, config::global_config.initial_prompt, size),
                     "saved/big_direct.json");
  });
  const double chat_direct_mb_s = mb_per_s(chat_size, chat_direct);
  report("saved chat: direct save (ref)", chat_size, chat_direct, chat_read.peak, chat_direct_mb_s);
  report("saved chat: save", chat_size, measure(load_chat, [] { Corvala::p_save_chat("big_copy"); }),
         chat_read.peak, chat_direct_mb_s);
  report("saved chat: save by value (before)", chat_size, measure(load_chat, [] {
           const nlohmann::json j = {{"histories", config::global_config.chat_history->to_json()},
                                     {"initial", config::global_config.initial_prompt}};
           // Two-space indent with non-ASCII text left as it is. The `replace` handler puts U+FFFD
           // in place of invalid UTF-8, where the default would throw.
           file::write_text(j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), "saved/big_value.json");
         }),
         chat_read.peak, chat_direct_mb_s);
  // Both halves are timed here, so the row has no single reference. It writes "big_copy" again,
  // and that later copy is the one compared below.
  report("saved chat: load and save", chat_size, measure([] {
           Corvala::p_load_saved("big");
           Corvala::p_save_chat("big_copy");
         }),
         chat_read.peak, 0);
  std::printf("saved chat written: %s as the direct writer, %s as by value\n",
              file::read_text(folder / "saved" / "big_copy.json") == file::read_text(folder / "saved" / "big_direct.json")
                  ? "the same bytes"
                  : "OTHER BYTES",
              file::read_text(folder / "saved" / "big_copy.json") == file::read_text(folder / "saved" / "big_value.json")
                  ? "the same bytes"
                  : "OTHER BYTES");
  // Each output is about as large as its input, so they are removed before the next part fills the
  // disk with its own.
  for (const char* name : {"big_copy.json", "big_direct.json", "big_value.json"})
    std::filesystem::remove(folder / "saved" / name);

  const std::uint64_t doc_size = std::filesystem::file_size(docqa);
  const Measure doc_read = measure([&] { (void)file::read_text(docqa); });
  const Measure doc_simd = simdjson_parse(docqa, false);
  const double doc_simd_mb_s = mb_per_s(doc_size, doc_simd);
  // Serves both as the timed work of the load row and as the preparation of the saves.
  const auto load_docqa = [] { config::global_config.load_docQA("big", {}); };
  report("document Q&A: read_text", doc_size, doc_read, doc_read.peak, 0);
  report("document Q&A: simdjson parse (ref)", doc_size, doc_simd, doc_read.peak, doc_simd_mb_s);
  report("document Q&A: load", doc_size, measure(load_docqa), doc_read.peak, doc_simd_mb_s);
  report("document Q&A: load by value (before)", doc_size, measure([&] {
           const nlohmann::json j = nlohmann::json::parse(file::read_text(docqa));
           config::global_config.documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>(
               doc::documents_from_json(j.at("documents")));
         }),
         doc_read.peak, doc_simd_mb_s);
  const Measure doc_direct = measure(load_docqa, [size = doc_size] {
    config::Config& config = config::global_config;
    file::write_text(direct_docqa(*config.documents, config.initial_prompt, size), "documentQA/big_direct.json");
  });
  const double doc_direct_mb_s = mb_per_s(doc_size, doc_direct);
  report("document Q&A: direct save (ref)", doc_size, doc_direct, doc_read.peak, doc_direct_mb_s);
  report("document Q&A: save", doc_size, measure(load_docqa, [] {
           config::Config& config = config::global_config;
           file::write_text(doc::docqa_text(config.initial_prompt, *config.documents), "documentQA/big_copy.json");
         }),
         doc_read.peak, doc_direct_mb_s);
  report("document Q&A: save by value (before)", doc_size, measure(load_docqa, [] {
           config::Config& config = config::global_config;
           // The order of these assignments does not matter: the object sorts its keys, so
           // "documents" comes out before "initial".
           nlohmann::json out;
           out["documents"] = doc::documents_to_json(*config.documents);
           out["initial"] = config.initial_prompt;
           file::write_text(out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
                            "documentQA/big_value.json");
         }),
         doc_read.peak, doc_direct_mb_s);
  report("document Q&A: load and save", doc_size, measure([] {
           config::Config& config = config::global_config;
           config.load_docQA("big", {});
           file::write_text(doc::docqa_text(config.initial_prompt, *config.documents), "documentQA/big_copy.json");
         }),
         doc_read.peak, 0);
  std::printf("document Q&A written: %s as the direct writer, %s as by value\n",
              file::read_text(folder / "documentQA" / "big_copy.json") ==
                      file::read_text(folder / "documentQA" / "big_direct.json")
                  ? "the same bytes"
                  : "OTHER BYTES",
              file::read_text(folder / "documentQA" / "big_copy.json") ==
                      file::read_text(folder / "documentQA" / "big_value.json")
                  ? "the same bytes"
                  : "OTHER BYTES");

  const std::uint64_t text_size = std::filesystem::file_size(text);
  const Measure text_read = measure([&] { (void)file::read_text(text); });
  report("text document: read_text", text_size, text_read, text_read.peak, 0);
  // The read is inside the timed work, so "peak/read" shows what splitting adds to holding the
  // file. There is no reference writer or parser for plain text.
  report("text document: split", text_size,
         measure([&] { (void)doc::split_text(file::read_text(text), 300, true); }), text_read.peak, 0);

  std::filesystem::remove_all(folder);
  return 0;
}
