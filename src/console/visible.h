#pragma once

#include <string>
#include <string_view>

namespace Log {

/// Outside text (a server's answer, a file's content) as it may be shown on the
/// terminal: every character that the terminal would act on instead of showing
/// is replaced by a visible form, so the text can neither set the title or the
/// clipboard, move the cursor, hide text nor reorder the line.
///   - C0 controls other than line feed and tab, and DEL, in caret notation:
///     ESC is "^[", BEL "^G", CR "^M", DEL "^?";
///   - C1 controls (U+0080 to U+009F), which some terminals take as CSI, OSC
///     and the like, and the bidirectional embedding, override and isolate
///     controls (U+202A to U+202E, U+2066 to U+2069), as "<U+XXXX>";
///   - bytes that are not part of valid UTF-8 as "<XX>" (hexadecimal).
/// Everything else, valid UTF-8 in any script included, is kept as it is. The
/// result holds only what it shows, so applying it twice changes nothing more.
std::string visible(std::string_view text);

}  // namespace Log
