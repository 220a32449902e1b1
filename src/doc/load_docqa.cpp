#include <memory>
#include <utility>

#include "config/config.h"
#include "file/mapped_text.h"
#include "records/docqa_reader.h"
#include "records/document.h"

namespace config {

void Config::load_docQA(const std::string& name, const LogCallback& log) {
  const std::filesystem::path path = std::filesystem::path(document_qa_folder) / (name + ".json");
  if (log) log(Log::LogMsg<std::filesystem::path>(0, "Loading document Q&A from file...", path));

  doc::DocQAFile loaded = doc::read_docqa(file::MappedText(path).text());
  // Only a completely read file changes the configuration.
  documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>(std::move(loaded.documents));
  initial_prompt = std::move(loaded.initial);

  if (log) log(Log::LogMsg<std::filesystem::path>(0, "Document Q&A loaded.", path));
}

}  // namespace config
