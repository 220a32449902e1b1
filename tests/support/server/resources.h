#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/recorded_request.h"
#include "server/reply.h"

namespace test {

/// The server's files, fine-tune tasks and fine-tuned models, in memory.
/// Answers "/v1/files...", "/v1/fine-tunes..." and "/v1/models..."; safe to
/// use from the server's threads.
class Resources {
 public:
  /// The answer for a request under one of the three paths, or nothing when
  /// the path is not one of them.
  std::optional<Reply> answer(const RecordedRequest& request);

  /// Stores a file as an upload would; returns its id ("file-1", "file-2", ...).
  std::string add_file(const std::string& filename, const std::string& content,
                       const std::string& purpose = "fine-tune");
  /// Makes a model known, so that deleting it succeeds.
  void add_model(const std::string& name);
  /// Lets a task succeed: status "succeeded" and a fine-tuned model name,
  /// which becomes a known model. Returns that name.
  std::string complete_fine_tune(const std::string& id);

  nlohmann::json files() const;
  nlohmann::json fine_tunes() const;
  std::vector<std::string> models() const;

 private:
  struct File {
    nlohmann::json record;
    std::string content;
  };

  Reply upload(const RecordedRequest& request);
  Reply create_fine_tune(const RecordedRequest& request);
  std::int64_t now() const;

  mutable std::mutex mutex_;
  std::vector<File> files_;
  std::vector<nlohmann::json> fine_tunes_;
  std::vector<std::string> models_;
  int next_file_ = 1;
  int next_fine_tune_ = 1;
};

}  // namespace test
