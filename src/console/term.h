#pragma once

// The terminal kit: TTY checks and guards, colours, cursor strings and UTF-8
// handling. The editor's model and window are in term_model.h.
#include "console/term_color.h"
#include "console/term_escape.h"
#include "console/term_exception.h"
#include "console/term_tty.h"
#include "console/term_utf8.h"
