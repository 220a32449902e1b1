// The encoder: token ids recorded from the reference implementation
// (tools/golden/generate.js) for every encoding, special tokens, decoding,
// the vocabulary, bytes that are not UTF-8, and rank files, including a small
// hand-made vocabulary whose merges are worked out by hand.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "tokenizer/encoding.h"

namespace {

const std::map<std::string, EncodingKind> kKinds = {
    {"cl100k_base", CL100K_BASE},
    {"o200k_base", O200K_BASE},
    {"p50k_base", P50K_BASE},
    {"p50k_edit", P50K_EDIT},
    {"r50k_base", R50K_BASE},
};

nlohmann::json load_golden() {
  std::ifstream in(CORVALA_TOKENIZER_TEST_DATA "/golden.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The first position where two id lists differ, for a readable failure.
std::string first_difference(const std::vector<int>& got, const std::vector<int>& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  std::ostringstream out;
  out << "first difference at index " << i << " of " << want.size() << ": got ";
  for (std::size_t k = i; k < got.size() && k < i + 8; ++k) out << got[k] << ' ';
  out << "want ";
  for (std::size_t k = i; k < want.size() && k < i + 8; ++k) out << want[k] << ' ';
  return out.str();
}

TEST(Golden, EncodeGivesTheReferenceIdsAndDecodeGivesTheText) {
  const nlohmann::json golden = load_golden();
  ASSERT_FALSE(golden.at("cases").empty());
  for (const auto& row : golden.at("cases")) {
    const std::string name = row.at("name");
    const std::string text = row.at("text");
    const auto allowed = row.at("allowed_special").get<std::unordered_set<std::string>>();
    for (const auto& [encoding, kind] : kKinds) {
      SCOPED_TRACE(name + " in " + encoding);
      const auto want = row.at("tokens").at(encoding).get<std::vector<int>>();
      const auto enc = shared_encoding(kind);
      const std::vector<int> got = enc->encode(text, allowed, {"all"});
      EXPECT_EQ(got, want) << first_difference(got, want);
      EXPECT_EQ(enc->decode(got), text);
    }
  }
}

struct SpecialCase {
  EncodingKind kind;
  std::string text;
  std::unordered_set<std::string> allowed;
  std::unordered_set<std::string> disallowed;
  std::vector<int> ids;  // expected when `error` is empty
  std::string error;
};

TEST(Encode, SpecialTokens) {
  const SpecialCase cases[] = {
      // Every caller's sets: a special token anywhere is refused.
      {CL100K_BASE, "a<|endoftext|>b", {}, {"all"}, {}, "Disallowed special token found: <|endoftext|>"},
      {CL100K_BASE, "x <|endofprompt|>", {}, {"all"}, {}, "Disallowed special token found: <|endofprompt|>"},
      {R50K_BASE, "<|endoftext|>", {}, {"all"}, {}, "Disallowed special token found: <|endoftext|>"},
      {O200K_BASE, "a<|endoftext|>b", {}, {"all"}, {}, "Disallowed special token found: <|endoftext|>"},
      {O200K_BASE, "x <|endofprompt|>", {}, {"all"}, {}, "Disallowed special token found: <|endofprompt|>"},
      // The first one in the text is the one reported.
      {CL100K_BASE,
       "a <|fim_suffix|> b <|endoftext|>",
       {},
       {"all"},
       {},
       "Disallowed special token found: <|fim_suffix|>"},
      // p50k_base has no fill-in-the-middle tokens, so that text is ordinary; p50k_edit has them.
      {P50K_BASE, "<|fim_prefix|>", {}, {"all"}, {27, 91, 69, 320, 62, 40290, 91, 29}, ""},
      {P50K_EDIT, "<|fim_prefix|>", {}, {"all"}, {}, "Disallowed special token found: <|fim_prefix|>"},
      // o200k_base has none either.
      {O200K_BASE, "<|fim_prefix|>", {}, {"all"}, {27, 91, 103473, 33197, 91, 29}, ""},
      // An allowed token becomes its id; the others stay refused.
      {CL100K_BASE, "a<|endoftext|>b", {"<|endoftext|>"}, {"all"}, {64, 100257, 65}, ""},
      {CL100K_BASE,
       "a<|endoftext|>b<|fim_prefix|>",
       {"<|endoftext|>"},
       {"all"},
       {},
       "Disallowed special token found: <|fim_prefix|>"},
      {CL100K_BASE, "<|endoftext|><|endofprompt|>", {"all"}, {"all"}, {100257, 100276}, ""},
      {O200K_BASE, "<|endoftext|><|endofprompt|>", {"all"}, {"all"}, {199999, 200018}, ""},
      // Nothing disallowed: the token's text is encoded as ordinary text.
      {CL100K_BASE, "<|endoftext|>", {}, {}, {27, 91, 8862, 728, 428, 91, 29}, ""},
      {R50K_BASE, "<|endoftext|>", {}, {}, {27, 91, 437, 1659, 5239, 91, 29}, ""},
      // A partial token is ordinary text.
      {CL100K_BASE, "Hello world<|endoftext", {}, {"all"}, {9906, 1917, 27, 91, 8862, 728, 428}, ""},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto enc = shared_encoding(c.kind);
    if (c.error.empty()) {
      EXPECT_EQ(enc->encode(c.text, c.allowed, c.disallowed), c.ids);
      continue;
    }
    try {
      enc->encode(c.text, c.allowed, c.disallowed);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.error.c_str());
    }
  }
}

TEST(Decode, JoinsBytesOfOrdinaryAndSpecialTokens) {
  const auto cl100k = shared_encoding(CL100K_BASE);
  EXPECT_EQ(cl100k->decode({9906, 100257, 1917, 100276}), "Hello<|endoftext|> world<|endofprompt|>");
  EXPECT_EQ(cl100k->decode({}), "");
  // "😀" is two tokens; the first ends inside the character.
  EXPECT_EQ(cl100k->encode("😀"), (std::vector<int>{76460, 222}));
  EXPECT_EQ(cl100k->decode({76460}), "\xF0\x9F\x98");
  EXPECT_EQ(shared_encoding(P50K_EDIT)->decode({50281, 15496, 50283}), "<|fim_prefix|>Hello<|fim_suffix|>");
}

TEST(Decode, RejectsIdsWithoutToken) {
  const std::pair<EncodingKind, int> cases[] = {
      {CL100K_BASE, 100261},  // between the special tokens
      {CL100K_BASE, 1 << 30},  {CL100K_BASE, -1},
      {R50K_BASE, 50257},       // p50k's first whitespace token, not in r50k
      {P50K_BASE, 50256 + 25},  // p50k_edit's <|fim_prefix|>, not in p50k_base
  };
  for (const auto& [kind, id] : cases) {
    SCOPED_TRACE(id);
    try {
      shared_encoding(kind)->decode({id});
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid token for decoding: " + std::to_string(id));
    }
  }
}

TEST(Vocabulary, WalksTheOrdinaryTokensInIdOrder) {
  struct Row {
    EncodingKind kind;
    std::size_t size;
    int last;
  };
  const Row rows[] = {
      {CL100K_BASE, 100256, 100255},
      {R50K_BASE, 50256, 50255},
      {P50K_BASE, 50280, 50280},  // 50256 is <|endoftext|>; the runs of blanks follow it
      {P50K_EDIT, 50280, 50280},
      {O200K_BASE, 199998, 199997},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    const auto enc = shared_encoding(row.kind);
    std::unordered_set<int> special;
    for (const auto& token : enc->special_tokens()) special.insert(token.second);
    std::size_t count = 0;
    int previous = -1;
    for (const auto& [bytes, id] : enc->vocabulary()) {
      ASSERT_GT(id, previous);
      ASSERT_EQ(special.count(id), 0u) << id;
      previous = id;
      ++count;
    }
    EXPECT_EQ(count, row.size);
    EXPECT_EQ(enc->vocabulary().size(), row.size);
    EXPECT_EQ(previous, row.last);
    EXPECT_EQ(*enc->vocabulary().begin(), (std::pair<std::string_view, int>("!", 0)));
  }
  auto it = shared_encoding(CL100K_BASE)->vocabulary().begin();
  for (int i = 0; i < 9906; ++i) ++it;
  EXPECT_EQ(*it, (std::pair<std::string_view, int>("Hello", 9906)));
}

TEST(Encode, BytesThatAreNotUtf8AreKept) {
  const auto cl100k = shared_encoding(CL100K_BASE);
  // The valid text on both sides is encoded as usual; the byte 0xFF is token 187.
  EXPECT_EQ(cl100k->encode("Hello\xFFworld"), (std::vector<int>{9906, 187, 14957}));
  const std::string texts[] = {
      "\xFF",                         // never valid
      "\xC0\x80 overlong NUL",        // overlong form
      "\xE0\x80\xAF",                 // overlong three-byte form
      "a\xED\xA0\x80z",               // a surrogate
      "\xF4\x90\x80\x80",             // above U+10FFFF
      "ends in the middle \xE2\x82",  // truncated at the end
      "\x80\x80\x80 lone continuation bytes",
      "caf\xC3\xA9 \xFF\xFE caf\xC3\xA9",  // valid characters around invalid bytes
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    for (EncodingKind kind : {CL100K_BASE, R50K_BASE}) {
      const auto enc = shared_encoding(kind);
      EXPECT_EQ(enc->decode(enc->encode(text)), text);
    }
  }
}

// Long runs of one character class are one piece, or many pieces found by
// one match each; none may exhaust the pattern matcher.
TEST(Encode, LongRunsOfOneClass) {
  const std::pair<std::string, std::size_t> runs[] = {
      {" ", 1}, {"\n", 1}, {"\t \r\n", 4}, {"7", 1}, {"!", 1}, {"\xE4\xB8\x80", 3} /* CJK */, {"\xC3\xA9", 2},
  };
  for (const auto& [unit, size] : runs) {
    std::string text;
    while (text.size() < (256u << 10)) text += unit;
    SCOPED_TRACE(unit);
    for (EncodingKind kind : {CL100K_BASE, R50K_BASE}) {
      const auto enc = shared_encoding(kind);
      EXPECT_EQ(enc->decode(enc->encode(text)), text);
    }
  }
}

class RankFile : public ::testing::Test {
 protected:
  // Writes `text` as the r50k_base rank file of the temporary folder.
  void write(const std::string& text) {
    std::ofstream out(dir_ / "r50k_base.tiktoken", std::ios::binary);
    out << text;
  }
  std::string path() const { return (dir_ / "r50k_base.tiktoken").string(); }

  static std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
      std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
      if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
      if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
      out += alphabet[v >> 18 & 63];
      out += alphabet[v >> 12 & 63];
      out += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
      out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
  }

  // Every byte as its own token (rank = byte value), then `merges` from 256 on.
  static std::string vocabulary(const std::vector<std::string>& merges) {
    std::string text;
    for (int b = 0; b < 256; ++b)
      text += base64(std::string(1, static_cast<char>(b))) + " " + std::to_string(b) + "\n";
    text += "\n";  // an empty line is skipped
    for (std::size_t i = 0; i < merges.size(); ++i)
      text += base64(merges[i]) + " " + std::to_string(256 + i) + "\n";
    return text;
  }

  void expect_error(const std::string& message) {
    try {
      GptEncoding::load(R50K_BASE, dir_.path());
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }

  test::TempDir dir_;
};

TEST_F(RankFile, MissingFileNamesItsFullPath) {
  expect_error("Embedded resource '" + path() + "' not found.");
}

TEST_F(RankFile, DamagedFileNamesTheLine) {
  const std::pair<std::string, int> cases[] = {
      {"IQ==\n", 1},            // no rank
      {"IQ== x\n", 1},          // rank not a number
      {"IQ== -1\n", 1},         // negative rank
      {"IQ== 99999999\n", 1},   // a rank far beyond any vocabulary
      {"IQ== 0\n\nIQ 1\n", 3},  // Base64 without its padding
      {"IQ== 0\nI*== 1\n", 2},  // not a Base64 character
      {"IQ== 0\n== 1\n", 2},    // padding alone
      {"IQ== 0\nIQ== 1\n", 2},  // the same bytes twice
      {"IQ== 0\nIg== 0\n", 2},  // the same rank twice
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(text);
    write(text);
    expect_error("Rank file '" + path() + "' is damaged at line " + std::to_string(line) + ".");
  }
}

TEST_F(RankFile, EveryByteNeedsAToken) {
  write("IQ== 0\n");
  expect_error("Rank file '" + path() + "' has no token for byte 0.");
}

TEST_F(RankFile, InvalidKind) {
  write(vocabulary({}));
  try {
    GptEncoding::load(static_cast<EncodingKind>(5), dir_.path());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to get_model_params");
  }
}

// Merges in a vocabulary small enough to work out by hand. Each text is one
// piece of the pattern (letters only).
TEST_F(RankFile, MergesLowestRankFirstAndLeftmostAmongEquals) {
  write(vocabulary({"aa", "aaaa", "bc", "ab", "xyz"}));  // ranks 256 to 260
  const auto enc = GptEncoding::load(R50K_BASE, dir_.path());
  const auto a = [](std::size_t n) { return std::string(n, 'a'); };
  const auto ids = [](std::initializer_list<std::pair<int, std::size_t>> runs) {
    std::vector<int> out;
    for (const auto& [id, n] : runs) out.insert(out.end(), n, id);
    return out;
  };
  std::string abab;
  for (int i = 0; i < 20; ++i) abab += "ab";
  const std::pair<std::string, std::vector<int>> rows[] = {
      {"aaa", {256, 97}},                  // the leftmost of two equal pairs
      {"aaaaa", {257, 97}},                // aa aa a, then aaaa
      {"abc", {97, 258}},                  // bc ranks below ab although it lies to the right
      {"xyz", {260}},                      // a whole piece that is a token, though no merge leads to it
      {"xyzx", {120, 121, 122, 120}},      // not a token, and no pair merges
      {a(16), ids({{257, 4}})},            // the short merge
      {a(17), ids({{257, 4}, {97, 1}})},   // the long merge from here on
      {a(41), ids({{257, 10}, {97, 1}})},  // ten aaaa and one a left over
      // A long piece met again gives the same tokens.
      {a(41) + "\n" + a(41) + "\n" + a(41),
       ids({{257, 10}, {97, 1}, {10, 1}, {257, 10}, {97, 1}, {10, 1}, {257, 10}, {97, 1}})},
      {abab + "c", ids({{259, 19}, {97, 1}, {258, 1}})},  // bc first, then each ab from the left
  };
  for (const auto& [text, want] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(enc->encode(text), want);
    EXPECT_EQ(enc->decode(want), text);
  }
}

}  // namespace
