// The encoder against token ids recorded from the reference implementation
// (tools/golden/generate.js), for every encoding and every recorded text.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tokenizer/encoding.h"

namespace {

const std::map<std::string, EncodingKind> kKinds = {
    {"cl100k_base", CL100K_BASE},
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

}  // namespace
