#pragma once

namespace fth {

/// "m": joins converted sources of the fine-tune folder, in the order typed,
/// into one converted source. Any bad input file ends the command before
/// anything is written.
void merge();

}  // namespace fth
