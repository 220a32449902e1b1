#include "config/config.h"

#include "memory/exchange_history.h"

namespace config {

Config::Config(std::filesystem::path path)
    : file_path(std::move(path)), chat_history(std::make_shared<chat::ExchangeHistory>()) {}

Config::~Config() = default;

}  // namespace config
