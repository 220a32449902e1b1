#include "doc/split_text.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tokenizer/encoding.h"

namespace {

using Chunks = std::vector<std::string>;

// " a" is one cl100k_base token, and so is each mark that ends a text below.
std::string words(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += " a";
  return text;
}

std::size_t token_count(const std::string& text) { return shared_encoding(CL100K_BASE)->encode(text).size(); }

void expect_invalid_argument(const std::string& text, std::uint32_t limit, const std::string& message) {
  try {
    doc::split_text(text, limit, true);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST(SplitText, GivesNothingForBlankTextOrLimitZero) {
  const struct {
    std::string text;
    std::uint32_t limit;
  } kCases[] = {
      {"", 300},            // empty
      {"     ", 300},       // blanks only
      {"Hello there.", 0},  // no tokens allowed
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text + "/" + std::to_string(c.limit));
    EXPECT_EQ(doc::split_text(c.text, c.limit, false), Chunks{});
    EXPECT_EQ(doc::split_text(c.text, c.limit, true), Chunks{});
  }
}

TEST(SplitText, CutsAfterLastSentenceEndInSecondHalf) {
  // Texts of `total` tokens with a mark as token number `mark_at`, cut with a limit of 300.
  const struct {
    std::size_t mark_at;
    std::size_t total;
    const char* mark;
    Chunks expected;
  } kCases[] = {
      // Fewer tokens than the limit and the mark in the first half: one chunk.
      {50, 100, ".", {words(49) + "." + words(50)}},
      // 250 tokens, the last sentence end at 200: the first 200 and the 50 after them.
      {200, 250, ".", {words(199) + ".", words(50)}},
      // The same with the other marks that end a sentence.
      {200, 250, "?", {words(199) + "?", words(50)}},
      {200, 250, "!", {words(199) + "!", words(50)}},
      {200, 250, "\n", {words(199) + "\n", words(50)}},
      // A comma does not end a sentence.
      {200, 250, ",", {words(199) + "," + words(50)}},
      // Exactly half the limit still cuts; the rest fits one chunk.
      {150, 400, ".", {words(149) + ".", words(250)}},
      // Below half the limit the chunk keeps all 300 tokens.
      {149, 400, ".", {words(148) + "." + words(151), words(100)}},
      // After the cut the next chunk is limited again from where the cut was.
      {200, 600, ".", {words(199) + ".", words(300), words(100)}},
  };
  for (const auto& c : kCases) {
    const std::string text = words(c.mark_at - 1) + c.mark + words(c.total - c.mark_at);
    SCOPED_TRACE(std::to_string(c.mark_at) + c.mark + " of " + std::to_string(c.total));
    ASSERT_EQ(token_count(text), c.total);
    EXPECT_EQ(doc::split_text(text, 300, false), c.expected);
  }
}

TEST(SplitText, KeepsMultiByteCharactersWhole) {
  // Each llama emoji is three tokens: its first two bytes, then one byte, then one.
  const std::string llama = "\xF0\x9F\xA6\x99";
  ASSERT_EQ(token_count(llama + llama + "x"), 7u);
  const struct {
    std::uint32_t limit;
    Chunks expected;
  } kCases[] = {
      {1, {llama, llama, "x"}},    // each character grows its chunk to three tokens
      {2, {llama, llama, "x"}},    // the limit falls inside the first character
      {4, {llama + llama, "x"}},   // the limit falls inside the second: six tokens in the first chunk
      {7, {llama + llama + "x"}},  // everything fits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(doc::split_text(llama + llama + "x", c.limit, false), c.expected);
  }
}

TEST(SplitText, RejectsInvalidUtf8BeforeEncoding) {
  expect_invalid_argument("Hello \xE2\x82", 300, "Invalid UTF-8 encoding in text.[1]");
  expect_invalid_argument("\xC3", 300, "Invalid UTF-8 encoding in text.[1]");
  // The UTF-8 test comes first, even when the text also holds a special token.
  expect_invalid_argument("<|endoftext|> \xFF", 300, "Invalid UTF-8 encoding in text.[1]");
}

TEST(SplitText, RejectsSpecialTokenText) {
  expect_invalid_argument("Say <|endoftext|> now.", 300, "Disallowed special token found: <|endoftext|>");
  expect_invalid_argument("<|fim_prefix|>", 10, "Disallowed special token found: <|fim_prefix|>");
}

TEST(SplitText, NormalizesLineFeedsAndEnds) {
  const struct {
    std::string text;
    std::uint32_t limit;
    Chunks plain;
    Chunks normalized;
  } kCases[] = {
      // Two lines with an empty line between them, the second ending in a line feed.
      {"Line one.\n\nLine two.\n", 300, {"Line one.\n\nLine two.\n"}, {"Line one. Line two."}},
      // Whitespace of every kind is trimmed at both ends, inner blanks stay.
      {"\t Hello  world \r\n", 300, {"\t Hello  world \r\n"}, {"Hello  world"}},
      // A chunk of blanks only is dropped either way.
      {"Hi.     There", 1, {"Hi", ".", " There"}, {"Hi", ".", "There"}},
      // A chunk of line feeds only is kept as it is, but has no text once normalised.
      {"Hello\n\n\n\nWorld", 1, {"Hello", "\n\n\n\n", "World"}, {"Hello", "World"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(doc::split_text(c.text, c.limit, false), c.plain);
    EXPECT_EQ(doc::split_text(c.text, c.limit, true), c.normalized);
  }
}

TEST(SplitText, ChunksJoinBackToTheText) {
  // Without normalisation nothing is lost or repeated between chunks (the text
  // has no token of blanks alone, which would be dropped).
  const char* kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += std::string(i == 0       ? ""
                        : i % 7 == 1 ? "\n"
                                     : " ") +
            "Sentence " + kWords[i % 5] + " has caf\xC3\xA9 and \xE9\xBE\x98 in it" +
            (i % 5 == 0   ? "?"
             : i % 3 == 0 ? "!"
                          : ".");
  for (std::uint32_t limit : {1u, 2u, 3u, 17u, 64u, 300u, 5000u}) {
    SCOPED_TRACE(limit);
    const Chunks chunks = doc::split_text(text, limit, false);
    std::string joined;
    for (const std::string& chunk : chunks) joined += chunk;
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
