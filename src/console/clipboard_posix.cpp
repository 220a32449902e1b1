#include "console/clipboard.h"

namespace clipboard {

std::string get_text() { return {}; }

}  // namespace clipboard
