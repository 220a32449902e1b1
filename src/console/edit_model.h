#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/term_model.h"

namespace line_editor::detail {

/// One input being edited: the model and the walk through the history. `entries` is a copy of
/// the caller's history with the text being edited as its last entry; `index` points at the
/// entry shown.
struct Session {
  Term::Model model;
  std::vector<std::string> entries;
  std::size_t index = 0;
};

enum class Outcome {
  editing,       // go on reading keys
  submitted,     // Enter, or Ctrl+C with a hook that returned true
  end_of_input,  // Ctrl+D on empty input: the model holds the single line "\x04"
};

/// What the keys reach outside the model: the caller's Ctrl+C hook (may be empty) and the
/// clipboard's text for Ctrl+V.
struct KeyContext {
  const CtrlCHook& on_ctrl_c;
  const std::function<std::string()>& clipboard_text;
};

Session start_session(const std::string& prompt, const std::vector<std::string>& history);

/// Applies one key code (console/key_codes.h) to the session. Codes that mean nothing here are
/// ignored. Throws the kit's UTF-8 errors when the cursor has to move in an invalid line, and
/// whatever the hook or the clipboard throws.
Outcome apply_key(Session& session, std::int32_t key, const KeyContext& context);

/// Applies keys that were typed before the editor started (while an answer streamed), so that
/// they become the start of the input: Enter starts a new line instead of ending the input, and
/// Ctrl+C and Ctrl+D are dropped, so that nothing is sent or ended that the user has not seen.
void apply_typed_ahead(Session& session, std::string_view bytes, const KeyContext& context);

/// Inserts `text` at the cursor: CR LF and CR become LF, each LF starts a new line, the cursor
/// goes after the text. Bytes that are not valid UTF-8 become U+FFFD, so that the lines stay
/// valid for cursor moves.
void paste(Term::Model& model, std::string_view text);

/// Puts a model that outside code changed back within the rules of Term::Model: at least one
/// line, the cursor on an existing line and on a character start.
void normalize(Term::Model& model);

/// The lines joined with "\n".
std::string text_of(const Term::Model& model);

/// Appends a submitted text to the caller's history unless it equals the last entry.
void remember(std::vector<std::string>& history, const std::string& text);

}  // namespace line_editor::detail
