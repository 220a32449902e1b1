/*
 * Runs join_chunks over a table of sources, their chunks and the translations, and compares the
 * joined text exactly. The words come from the translations while the whitespace around them comes
 * from the source, so the rows vary where that whitespace sits: at the edge of a chunk, between
 * two chunks, or as a chunk of its own. A second test passes arguments that do not fit together.
 */
#include "translator/join_chunks.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(JoinChunks, KeepsTheWhitespaceBetweenTheChunksOfTheSource) {
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> chunks;
    std::vector<std::optional<std::string>> translations;
    std::string joined;
  } cases[] = {
      {"sentences one blank apart, as before", "One. Two. Three.", {"One.", " Two.", " Three."},
       {"Un.", "Deux.", "Trois."}, "Un. Deux. Trois."},
      {"a blank the model repeated is not doubled", "One. Two.", {"One.", " Two."}, {"Un. ", " Deux."},
       "Un. Deux."},
      {"lines and an empty line", "One.\nTwo.\n\nThree.\n", {"One.\n", "Two.\n\n", "Three.\n"},
       {"Un.", "Deux.", "Trois."}, "Un.\nDeux.\n\nTrois.\n"},
      {"an untranslated chunk keeps its own text", "One.\nTwo.\n\nThree.\n", {"One.\n", "Two.\n\n", "Three.\n"},
       {"Un.", std::nullopt, "Trois."}, "Un.\nTwo.\n\nTrois.\n"},
      {"blanks the splitter dropped stay between", "A.     B.", {"A.", " B."}, {"X.", "Y."}, "X.     Y."},
      {"whitespace before the first and after the last chunk", "\n\n  Title\n\n", {"\n\n  Title\n\n"},
       {"Titre"}, "\n\n  Titre\n\n"},
      {"a chunk of line feeds alone", "A.\n\n\n\nB.", {"A.", "\n\n\n\n", "B."}, {"X.", "\n", "Y."},
       "X.\n\n\n\nY."},
      {"a chunk that occurs earlier in the text", "ab ab", {"ab", " ab"}, {"1", "2"}, "1 2"},
      {"no chunks", "   ", {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translator::join_chunks(c.source, c.chunks, c.translations), c.joined);
  }
}

TEST(JoinChunks, RefusesChunksThatDoNotBelongToTheSource) {
  EXPECT_THROW(translator::join_chunks("One.", {"Two."}, {"Deux."}), std::invalid_argument);
  // One chunk with no translation entry: the two lists must have the same length, and an
  // untranslated chunk is given as std::nullopt, not left out.
  EXPECT_THROW(translator::join_chunks("One.", {"One."}, {}), std::invalid_argument);
}

}  // namespace
