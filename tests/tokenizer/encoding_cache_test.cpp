// The process-wide cache of encodings: one object per kind, safe first use
// from many threads, and no caching of a failed build.

#include <filesystem>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "file/file.h"
#include "tokenizer/encoding.h"
#include "tokenizer/rank_folder_testing.h"

namespace {

// Checks shared_encoding through object identity: equal pointers mean the cached object was
// reused. Each test starts from an empty cache and the default rank folder, since the state is
// shared by the whole process, and one test points the folder at a temporary directory to make
// loading fail.
class EncodingCache : public ::testing::Test {
 protected:
  // Empties the cache, so that every test makes the first request itself.
  void SetUp() override { set_rank_folder_for_testing({}); }
  // Undoes a test's own folder as well, so that later tests in the process don't look for rank
  // files in a deleted temporary directory.
  void TearDown() override { set_rank_folder_for_testing({}); }
};

TEST_F(EncodingCache, GivesOneObjectPerKind) {
  EXPECT_EQ(rank_folder(), file::executable_folder() / "tokenizers");
  const auto first = shared_encoding(CL100K_BASE);
  EXPECT_EQ(shared_encoding(CL100K_BASE), first);
  EXPECT_EQ(first->kind(), CL100K_BASE);
  // p50k_base and p50k_edit share a rank file but not their special tokens.
  EXPECT_NE(shared_encoding(P50K_BASE), shared_encoding(P50K_EDIT));
  EXPECT_EQ(shared_encoding(P50K_EDIT)->kind(), P50K_EDIT);
}

// The latch holds each thread until all eight have arrived, so the first requests for two kinds
// overlap. The vector has its full size beforehand and each thread writes only its own element, so
// it needs no lock; the joins come before the reads.
TEST_F(EncodingCache, ThreadsAskingAtOnceGetTheSameObject) {
  constexpr int kThreads = 8;
  std::vector<std::shared_ptr<GptEncoding>> got(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      got[i] = shared_encoding(i % 2 == 0 ? CL100K_BASE : R50K_BASE);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_NE(got[i], nullptr);
    // Even indexes asked for the kind of got[0] and odd ones for that of got[1]; thread 5, for
    // example, is compared with got[1].
    EXPECT_EQ(got[i], got[i % 2]);
  }
  EXPECT_NE(got[0], got[1]);
  EXPECT_EQ(got[0]->encode("Hello world"), (std::vector<int>{9906, 1917}));
}

TEST_F(EncodingCache, MissingFileIsNotCachedAndALaterRequestTriesAgain) {
  const test::TempDir dir;
  set_rank_folder_for_testing(dir.path());
  const std::string path = (dir / "r50k_base.tiktoken").string();
  // The second attempt must fail with the same message, which shows that the first left nothing
  // behind in the cache.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      shared_encoding(R50K_BASE);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Embedded resource '" + path + "' not found.");
    }
  }
  // The folder isn't set again here, as that would empty the cache and hide a remembered failure.
  std::filesystem::copy_file(file::executable_folder() / "tokenizers" / "r50k_base.tiktoken", path);
  EXPECT_EQ(shared_encoding(R50K_BASE)->encode("Hello world"), (std::vector<int>{15496, 995}));
}

TEST_F(EncodingCache, RejectsKindsOutsideTheFive) {
  for (int kind : {-1, 5, 100}) {
    SCOPED_TRACE(kind);
    try {
      shared_encoding(static_cast<EncodingKind>(kind));
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to get_model_params");
    }
  }
}

}  // namespace
