#pragma once

#include <string>

#include "records/stream_callback.h"

namespace Corvala {

/// The chat loop's stream callback: each piece of answer text is appended to
/// `answer` and printed at once, in the colour already active. A piece that is
/// an error answer (a JSON object with an object "error", or with "status"
/// false) replaces `answer` by its compact JSON and is not printed. `answer`
/// must outlive the callback.
api::StreamCallback collect_answer(std::string& answer);

}  // namespace Corvala
