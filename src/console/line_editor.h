#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/term_model.h"

namespace line_editor {

/// Called on Ctrl+C with the model being edited; returning true ends the input with the text
/// that the hook left in the model.
using CtrlCHook = std::function<bool(Term::Model&)>;

/// Reads one free text with the multi-line editor and returns its lines joined with "\n".
/// Enter ends the input, Alt+Enter or Ctrl+N starts a new line, Up and Down on the first and
/// last line walk `history` (oldest first), Ctrl+V pastes the clipboard; a paste of the
/// terminal (bracketed paste) is inserted as text. The result is appended to `history` unless
/// it equals the last entry. Ctrl+D on empty input returns "\x04" (also appended).
/// Without a hook, Ctrl+C does nothing.
/// Throws Term::Exception "The terminal is not attached to a TTY and therefore can't catch user
/// input." when standard input or output is not a terminal, and Term::Exception or
/// std::runtime_error when reading the terminal or the clipboard fails. The terminal modes are
/// restored on every way out.
std::string read(const std::string& prompt, std::vector<std::string>& history,
                 const CtrlCHook& on_ctrl_c = nullptr);

/// One key from standard input (console/key_codes.h), or -1 when none is waiting; never
/// blocks longer than the few milliseconds that the rest of an escape sequence may take to
/// arrive. Reads byte by byte, so nothing after the key is taken from the terminal.
std::int32_t read_key();

/// Takes one waiting character from standard input without blocking and decodes it from
/// UTF-8 into `out`. False when nothing is waiting or standard input is not a terminal.
/// A byte that does not start a valid UTF-8 character is given as its own value (Latin-1).
bool read_raw(char32_t& out);

}  // namespace line_editor
