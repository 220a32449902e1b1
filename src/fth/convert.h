#pragma once

namespace fth {

/// "c": converts a training source of the fine-tune folder into a converted
/// source "<stem>_converted.json" beside it, in the chat or the plain layout.
void convert();

}  // namespace fth
