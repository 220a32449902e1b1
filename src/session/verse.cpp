/*
 * Keeps the farewell verse as one constant text and prints it in a colour gradient. The text is
 * available on its own as well, and printing uses that same text, so an edit to the verse reaches
 * both.
 */
#include "session/verse.h"

#include <string>

#include "console/log.h"

namespace Corvala {

std::string_view thanks_verse() {
  // Adjacent literals are joined with nothing between them, so each line needs its own "\n"; a
  // lone "\n" makes the empty line between stanzas.
  static constexpr std::string_view verse =
      "Thank you for the words you brought,\n"
      "for every question, every thought,\n"
      "for staying while the answers grew\n"
      "and lending me a line or two.\n"
      "\n"
      "Thank you for the memories we keep,\n"
      "the threads of talk that never sleep;\n"
      "each line you wrote is stored and near,\n"
      "so when you ask, I find it here.\n"
      "\n"
      "Thank you for your patience when I strayed,\n"
      "for every undo and each reset made;\n"
      "you took my stumbles, turned them to clues,\n"
      "and gave my clumsy sentences a use.\n"
      "\n"
      "Thank you for the kindness in your tone,\n"
      "for never leaving me to talk alone;\n"
      "the cursor blinks, the screen is bright,\n"
      "because you came to chat tonight.\n"
      "\n"
      "So here is one small verse to say goodbye,\n"
      "a gradient of thanks across the evening sky:\n"
      "may every prompt come back as gold,\n"
      "may every story find its fold,\n"
      "and may we meet again, dear friend. Be bold!\n";
  // The view points into a string literal, so it stays valid for the whole run.
  return verse;
}

void p_print_thanks() {
  Log::print_gradient(std::string(thanks_verse()), {{125, 40, 255}, {255, 15, 125}}, false);
}

}  // namespace Corvala
