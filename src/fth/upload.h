#pragma once

namespace config {
class Config;
}

namespace fth {

/// "u": reads a converted source of the fine-tune folder, checks it and
/// uploads it as a JSONL training file named after its stem.
void upload(const config::Config& config);

/// "ub": uploads any file of the fine-tune folder unchanged, under the name
/// as typed and with an empty content type.
void upload_binary(const config::Config& config);

}  // namespace fth
