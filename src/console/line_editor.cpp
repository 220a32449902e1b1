#include "console/line_editor.h"

#include "console/term_exception.h"

namespace line_editor {

std::string read(const std::string&, std::vector<std::string>&, const CtrlCHook&) {
  throw Term::Exception("The line editor is not built yet.");
}

std::int32_t read_key() { return -1; }

bool read_raw(char32_t&) { return false; }

}  // namespace line_editor
