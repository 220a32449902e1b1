/*
 * Gathers a streamed answer piece by piece while echoing it.
 */
#include "session/stream_callback.h"

#include "api/error_answer.h"
#include "console/log.h"
#include "console/visible.h"

namespace Corvala {

api::StreamCallback collect_answer(std::string& answer) {
  return [&answer](const std::string& piece) {
    if (const auto error = api::error_answer(piece)) {
      answer = error->dump();
      return;
    }
    answer += piece;
    // Only the printed copy goes through visible(); `answer` keeps the piece as received.
    Log::print(Log::visible(piece), false, false);
  };
}

}  // namespace Corvala
