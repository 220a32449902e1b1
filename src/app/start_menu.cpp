#include "app/start_menu.h"

namespace Corvala {

void pre_settings() {}

}  // namespace Corvala
