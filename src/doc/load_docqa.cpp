#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/config.h"
#include "file/file.h"
#include "records/document.h"

namespace config {

void Config::load_docQA(const std::string& name, const LogCallback& log) {
  const std::filesystem::path path = std::filesystem::path(document_qa_folder) / (name + ".json");
  if (log) log(Log::LogMsg<std::filesystem::path>(0, "Loading document Q&A from file...", path));

  const nlohmann::json j = nlohmann::json::parse(file::read_text(path), nullptr, true, false);
  const auto documents_it = j.find("documents");
  if (!j.is_object() || documents_it == j.end() || !documents_it->is_array())
    throw std::invalid_argument("Argument documents is not an array.");
  const auto initial_it = j.find("initial");
  if (initial_it == j.end() || !initial_it->is_string())
    throw std::invalid_argument("Argument initial is not a string.");

  auto loaded = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>(doc::documents_from_json(*documents_it));
  // Only a completely read file changes the configuration.
  documents = std::move(loaded);
  initial_prompt = initial_it->get<std::string>();

  if (log) log(Log::LogMsg<std::filesystem::path>(0, "Document Q&A loaded.", path));
}

}  // namespace config
