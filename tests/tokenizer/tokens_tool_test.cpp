// build/tools/tokens as a user runs it: ids of a file's bytes equal to the
// reference's, the count form, and its errors with their exit statuses.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "file/file.h"

namespace {

// Starts the tool as a separate process through the shell and compares its exit status, standard
// output and standard error with exact expectations. Tests write their input into the fixture's
// temporary folder, pass its path to run, and get an Outcome holding copies of both streams.
// Expected ids come from the golden file, while the error cases sit in a table.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TokensTool : public ::testing::Test {
 protected:
  // Runs the tool with `args` (single-quoted for the shell), its output in files.
  Outcome run(const std::vector<std::string>& args) {
    // Single quotes keep blanks and characters such as "|" and "<" from the shell, so no argument
    // or path here may contain a single quote itself.
    std::string command = "'" + (file::executable_folder() / "tools" / "tokens").string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. An end by
    // signal becomes -1, which equals none of the expected statuses. The files are read only now,
    // after the process has ended, and each run overwrites them.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(dir_ / "out"), read_all(dir_ / "err")};
  }

  // The stream is a temporary that closes at the end of its statement, so the content is on disk
  // before the path is returned. Writing the same name again replaces the file.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  test::TempDir dir_;
};

TEST_F(TokensTool, PrintsTheReferenceIds) {
  std::ifstream in(CORVALA_TOKENIZER_TEST_DATA "/golden.json", std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  const auto golden = nlohmann::json::parse(data.str());
  for (const auto& row : golden.at("cases")) {
    if (row.at("name") != "LongText" && row.at("name") != "Emoji" && row.at("name") != "Empty") continue;
    const std::string file = write("text", row.at("text").get<std::string>());
    for (const std::string encoding : {"cl100k_base", "o200k_base", "p50k_base", "p50k_edit", "r50k_base"}) {
      SCOPED_TRACE(row.at("name").get<std::string>() + " in " + encoding);
      std::string line;
      // Ids are joined by single blanks, as in "9906 1917". A case without ids leaves the line
      // empty, and the tool must then print just a newline.
      for (int id : row.at("tokens").at(encoding)) line += (line.empty() ? "" : " ") + std::to_string(id);
      const Outcome r = run({encoding, file});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, line + "\n");
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(TokensTool, CountsAndTimesTheEncoding) {
  const Outcome r = run({"--count", "r50k_base", write("text", "Hello world")});
  EXPECT_EQ(r.status, 0);
  // "2 <milliseconds>", the time a decimal number.
  ASSERT_EQ(r.out.substr(0, 2), "2 ");
  // The ASSERT above ends the test on shorter output, for which substr(2) could throw.
  const std::string ms = r.out.substr(2);
  EXPECT_EQ(ms.find_first_not_of("0123456789.\n"), std::string::npos) << ms;
  EXPECT_EQ(ms.back(), '\n');
}

TEST_F(TokensTool, ErrorsAreOneLineWithTheirStatus) {
  const std::string usage = "usage: tokens [--count] cl100k_base|o200k_base|p50k_base|p50k_edit|r50k_base FILE\n";
  const std::string special = write("special", "text <|endoftext|> more");
  const std::string missing = (dir_ / "missing.txt").string();
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 1 goes with input that can't be opened, read or encoded, status 2 with a wrong command
  // line. An unknown encoding name counts as the latter, even with a readable file.
  const Row rows[] = {
      {{"cl100k_base", special}, 1, "Disallowed special token found: <|endoftext|>\n"},
      {{"--count", "p50k_edit", special}, 1, "Disallowed special token found: <|endoftext|>\n"},
      {{"cl100k_base", missing}, 1, "Cannot open '" + missing + "': No such file or directory\n"},
      {{"cl100k_base", dir_.path().string()},
       1,
       "Cannot read '" + dir_.path().string() + "': Is a directory\n"},
      {{}, 2, usage},
      {{"--count"}, 2, usage},
      {{"cl100k_base"}, 2, usage},
      {{"gpt2", special}, 2, usage},
      {{"cl100k_base", special, "extra"}, 2, usage},
      {{"--count", "--count", "cl100k_base", special}, 2, usage},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const auto& a : row.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const Outcome r = run(row.args);
    EXPECT_EQ(r.status, row.status);
    // Nothing may reach standard output on failure, with --count as well.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.err);
  }
}

}  // namespace
