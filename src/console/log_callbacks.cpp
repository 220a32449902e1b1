/*
 * Prints loader and saver messages as coloured console lines, with the path, if there is one, on a
 * second line.
 */
#include "console/log.h"

namespace Log {
namespace {

void print_with_label(const LogMsg<std::filesystem::path>& msg, const std::string& label) {
  info(msg.message);
  if (msg.path) info(label + quoted_path(*msg.path));
}

}  // namespace

void print_config_msg(const LogMsg<std::filesystem::path>& msg) { print_with_label(msg, "Config file: "); }

void print_config_load_msg(const LogMsg<std::filesystem::path>& msg) {
  // Levels other than 0 and 2 print nothing, unlike the other two callbacks, which show every
  // level as information.
  if (msg.level == 0) {
    print_config_msg(msg);
  } else if (msg.level == 2) {
    error("Error loading config file: " + msg.message);
    if (msg.path) error("Config file: " + quoted_path(*msg.path));
  }
}

void print_document_msg(const LogMsg<std::filesystem::path>& msg) {
  print_with_label(msg, "Document file: ");
}

}  // namespace Log
