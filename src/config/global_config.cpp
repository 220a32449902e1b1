#include "config/config.h"

namespace config {

Config global_config("config.json");

}  // namespace config
