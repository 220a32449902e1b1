/*
 * Plays the file, fine-tune and model endpoints over lists held in memory. A request is routed by
 * its path prefix, then by the number of path pieces after it and the method; a combination that
 * is not handled gives nothing and is left to the caller. Uploaded files can be named by fine-tune
 * tasks, and a completed task adds a model that can then be deleted. The public methods take the
 * mutex; the private ones expect it to be held already.
 */
#include "server/resources.h"

#include <algorithm>

namespace test {

namespace {

constexpr std::string_view kFiles = "/v1/files";
constexpr std::string_view kFineTunes = "/v1/fine-tunes";
constexpr std::string_view kModels = "/v1/models";

Reply request_error(int status, const std::string& message, const nlohmann::json& param = nullptr,
                    const nlohmann::json& code = nullptr) {
  // A null param or code is still written, so every error from here has the same four members.
  const nlohmann::json body = {
      {"error", {{"message", message}, {"type", "invalid_request_error"}, {"param", param}, {"code", code}}}};
  return Reply::json(body.dump(4) + "\n", status);
}

Reply ok(const nlohmann::json& value) { return Reply::json(value.dump(2) + "\n"); }

nlohmann::json list(std::vector<nlohmann::json> data) {
  // The vector is turned into JSON explicitly, so an empty one is sent as [] and the listing keeps
  // its shape.
  return {{"object", "list"}, {"data", nlohmann::json(std::move(data))}};
}

// Splits "/v1/files/abc/content" under "/v1/files" into {"abc", "content"}.
std::vector<std::string> rest_of(const std::string& path, std::string_view base) {
  std::vector<std::string> pieces;
  // The path must already have passed under() for the same base, so this position is either the
  // end or a slash.
  std::size_t from = base.size();
  while (from < path.size()) {
    if (path[from] == '/') ++from;
    // min turns npos into the path's length, so the last piece stops at the end. "/v1/files/"
    // gives one empty piece, so it is treated as an id and not as the listing.
    const std::size_t end = std::min(path.find('/', from), path.size());
    pieces.push_back(path.substr(from, end - from));
    from = end;
  }
  return pieces;
}

bool under(const std::string& path, std::string_view base) {
  // The character after the prefix must be a slash or the end, which keeps "/v1/filesystem" from
  // matching "/v1/files".
  return path.compare(0, base.size(), base) == 0 && (path.size() == base.size() || path[base.size()] == '/');
}

}  // namespace

// Counts what is stored at the moment: nothing gives 1700000000, one file and one task give
// 1700000120. It reads both lists, so the caller must hold mutex_.
std::int64_t Resources::now() const {
  // Deterministic times, a minute apart, so that listings print the same text every run.
  return 1700000000 + 60 * static_cast<std::int64_t>(files_.size() + fine_tunes_.size());
}

std::optional<Reply> Resources::answer(const RecordedRequest& request) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  // Held until the answer is built, upload and create_fine_tune included. The mutex is not
  // recursive, so neither of them may lock it again.
  std::lock_guard lock(mutex_);

  if (under(path, kFiles)) {
    const std::vector<std::string> rest = rest_of(path, kFiles);
    if (rest.empty() && method == "POST") return upload(request);
    if (rest.empty() && method == "GET") {
      std::vector<nlohmann::json> data;
      for (const File& file : files_) data.push_back(file.record);
      return ok(list(std::move(data)));
    }
    if (rest.empty()) return std::nullopt;
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const File& file) { return file.record["id"] == rest[0]; });
    // Comes before the method is looked at, so an unknown id gets this 404 whatever the request
    // wanted to do with it.
    if (found == files_.end()) return request_error(404, "No such File object: " + rest[0], "id");
    if (rest.size() == 1 && method == "GET") return ok(found->record);
    if (rest.size() == 1 && method == "DELETE") {
      const nlohmann::json deleted = {{"id", rest[0]}, {"object", "file"}, {"deleted", true}};
      // Tasks created from this file are not affected, since each holds its own copy of the record
      // in "training_files".
      files_.erase(found);
      return ok(deleted);
    }
    if (rest.size() == 2 && rest[1] == "content" && method == "GET") {
      // json serves only to make a reply of one write here; the content type is replaced below and
      // the bytes go out as they were uploaded.
      Reply reply = Reply::json(found->content);
      reply.content_type = "application/octet-stream";
      return reply;
    }
    return std::nullopt;
  }

  if (under(path, kFineTunes)) {
    const std::vector<std::string> rest = rest_of(path, kFineTunes);
    if (rest.empty() && method == "POST") return create_fine_tune(request);
    if (rest.empty() && method == "GET") return ok(list(fine_tunes_));
    if (rest.empty()) return std::nullopt;
    const auto found = std::find_if(fine_tunes_.begin(), fine_tunes_.end(),
                                    [&](const nlohmann::json& task) { return task["id"] == rest[0]; });
    if (found == fine_tunes_.end()) return request_error(404, "No such Fine-tune object: " + rest[0], "id");
    if (rest.size() == 1 && method == "GET") return ok(*found);
    if (rest.size() == 2 && rest[1] == "cancel" && method == "POST") {
      // Only a task that has not ended can be cancelled. A second cancel finds "cancelled" and
      // gets the 400 too.
      if ((*found)["status"] != "pending" && (*found)["status"] != "running")
        return request_error(400, "Cannot cancel a job that has already completed.");
      (*found)["status"] = "cancelled";
      (*found)["updated_at"] = now();
      (*found)["events"].push_back({{"object", "fine-tune-event"},
                                    {"level", "info"},
                                    {"message", "Fine-tune cancelled"},
                                    {"created_at", now()}});
      return ok(*found);
    }
    return std::nullopt;
  }

  if (under(path, kModels)) {
    const std::vector<std::string> rest = rest_of(path, kModels);
    if (rest.empty() && method == "GET") {
      std::vector<nlohmann::json> data;
      for (const std::string& model : models_)
        data.push_back({{"id", model}, {"object", "model"}, {"owned_by", "user-fake"}});
      return ok(list(std::move(data)));
    }
    if (rest.size() == 1 && method == "DELETE") {
      // Holds just the names added by add_model and complete_fine_tune, so deleting a base model
      // gets the 404 unless a test added it first.
      const auto found = std::find(models_.begin(), models_.end(), rest[0]);
      if (found == models_.end())
        return request_error(404, "The model '" + rest[0] + "' does not exist", "model", "model_not_found");
      models_.erase(found);
      return ok({{"id", rest[0]}, {"object", "model"}, {"deleted", true}});
    }
    return std::nullopt;
  }
  return std::nullopt;
}

Reply Resources::upload(const RecordedRequest& request) {
  const RecordedPart* file = request.part("file");
  const RecordedPart* purpose = request.part("purpose");
  if (file == nullptr) return request_error(400, "'file' is a required property", "file");
  if (purpose == nullptr) return request_error(400, "'purpose' is a required property", "purpose");
  // The counter only goes up, so the id of a deleted file is not given out again. now() runs
  // before the file is stored, so the first upload into empty lists is dated 1700000000.
  const nlohmann::json record = {{"id", "file-" + std::to_string(next_file_++)},
                                 {"object", "file"},
                                 {"bytes", file->content.size()},
                                 {"created_at", now()},
                                 {"filename", file->filename},
                                 {"purpose", purpose->content},
                                 {"status", "uploaded"},
                                 {"status_details", nullptr}};
  files_.push_back({record, file->content});
  return ok(record);
}

Reply Resources::create_fine_tune(const RecordedRequest& request) {
  // The last argument turns exceptions off: a body that is not JSON gives a discarded value, which
  // is no object and so gets the 400 below.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("training_file") || !body["training_file"].is_string())
    return request_error(400, "Missing required parameter: 'training_file'.", "training_file");
  const std::string training = body["training_file"];
  const auto file =
      std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.record["id"] == training; });
  if (file == files_.end()) return request_error(400, "No file with ID: " + training, "training_file");
  // Taken after the checks, so a refused request uses up no id.
  const std::string id = "ft-" + std::to_string(next_fine_tune_++);
  // Read once, so that the creation time, the update time and the first event agree.
  const std::int64_t at = now();
  nlohmann::json task = {{"id", id},
                         {"object", "fine-tune"},
                         {"model", body.value("model", "curie")},
                         {"created_at", at},
                         {"updated_at", at},
                         {"events",
                          {{{"object", "fine-tune-event"},
                            {"level", "info"},
                            {"message", "Created fine-tune: " + id},
                            {"created_at", at}}}},
                         {"fine_tuned_model", nullptr},
                         {"hyperparams",
                          {{"batch_size", nullptr},
                           {"learning_rate_multiplier", nullptr},
                           {"n_epochs", 4},
                           {"prompt_loss_weight", 0.01}}},
                         {"organization_id", "org-fake"},
                         {"result_files", nlohmann::json::array()},
                         {"status", "pending"},
                         {"training_files", {file->record}},
                         {"validation_files", nlohmann::json::array()}};
  // Left out entirely when it was not given as a string, because complete_fine_tune decides by the
  // member's presence whether the name gets a suffix.
  if (body.contains("suffix") && body["suffix"].is_string()) task["suffix"] = body["suffix"];
  fine_tunes_.push_back(task);
  return ok(task);
}

std::string Resources::add_file(const std::string& filename, const std::string& content,
                                const std::string& purpose) {
  // Goes through upload so that the record looks the same as that of a file sent over HTTP. Both
  // required parts are present, so upload cannot refuse it and the last entry of files_ is the new
  // file.
  RecordedRequest request;
  request.method = "POST";
  request.path = std::string(kFiles);
  request.parts = {{"purpose", "", "", purpose}, {"file", filename, "application/octet-stream", content}};
  std::lock_guard lock(mutex_);
  upload(request);
  return files_.back().record["id"];
}

void Resources::add_model(const std::string& name) {
  std::lock_guard lock(mutex_);
  models_.push_back(name);
}

std::string Resources::complete_fine_tune(const std::string& id) {
  std::lock_guard lock(mutex_);
  for (nlohmann::json& task : fine_tunes_) {
    if (task["id"] != id) continue;
    // For task "ft-1" on "curie" the name becomes "curie:ft-fake-ft-1", or
    // "curie:ft-fake:mine-ft-1" with the suffix "mine".
    std::string name = task["model"].get<std::string>() + ":ft-fake";
    if (task.contains("suffix")) name += ":" + task["suffix"].get<std::string>();
    name += "-" + id;
    // From here on a cancel request for this task is answered with the 400.
    task["status"] = "succeeded";
    task["fine_tuned_model"] = name;
    task["updated_at"] = now();
    models_.push_back(name);
    return name;
  }
  // An unknown id changes nothing and gives an empty name.
  return {};
}

nlohmann::json Resources::files() const {
  std::lock_guard lock(mutex_);
  // A copy built under the lock, so the caller can read it while requests go on. It holds the
  // records alone, without the files' contents.
  nlohmann::json all = nlohmann::json::array();
  for (const File& file : files_) all.push_back(file.record);
  return all;
}

nlohmann::json Resources::fine_tunes() const {
  std::lock_guard lock(mutex_);
  return fine_tunes_;
}

std::vector<std::string> Resources::models() const {
  std::lock_guard lock(mutex_);
  return models_;
}

}  // namespace test
