#include "fth/menu.h"

namespace fth {

void menu(const config::Config&) {}

}  // namespace fth
