#pragma once

namespace config {
class Config;
}

namespace translator {

/// The translator's dialogue: asks for a text file of the document Q&A folder,
/// the target language, instructions, chunk size and connection count,
/// translates the file and saves the result beside it. Returns when done,
/// successfully or not (the reason printed).
void run_translator(const config::Config& config);

}  // namespace translator
