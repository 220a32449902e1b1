#pragma once

namespace Corvala {

/// The dialogue that makes a document Q&A from a text file of the document Q&A
/// folder: asks for the file, the chunk size, the initial prompt and the save
/// name, embeds every chunk, saves the result and loads it into
/// config::global_config. Returns false when it gave up (the reason printed).
bool p_create_docQA();

}  // namespace Corvala
