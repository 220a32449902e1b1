#include "fth/task_index.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TaskIndex, ReadsLikeStoll) {
  const struct {
    const char* answer;
    std::size_t position;
  } cases[] = {
      {"1", 0},     // first
      {"3", 2},     // last of three
      {" 2", 1},    // leading blank accepted
      {"\t2", 1},   // any leading white space
      {"+2", 1},    // sign accepted
      {"2abc", 1},  // reading stops at the first non-digit
      {"02", 1},    // leading zero is still base 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(fth::detail::task_index(c.answer, 3), c.position);
  }
}

TEST(TaskIndex, RefusesBadAnswers) {
  const struct {
    const char* answer;
    const char* message;
  } cases[] = {
      {"", "Error: Index cannot be empty."},                                           // nothing typed
      {"x", "Error: Invalid index: invalid stoll argument"},                           // no digits
      {" ", "Error: Invalid index: invalid stoll argument"},                           // blanks only
      {"-", "Error: Invalid index: invalid stoll argument"},                           // sign only
      {"99999999999999999999", "Error: Invalid index: stoll argument out of range"},   // above 64 bits
      {"-99999999999999999999", "Error: Invalid index: stoll argument out of range"},  // below 64 bits
      {"0", "Error: Index must be positive."},                                         // indexes start at 1
      {"-1", "Error: Index must be positive."},                                        // negative
      {"4", "Error: Index out of range."},                                             // one past the count
      {"9223372036854775807", "Error: Index out of range."},                           // the largest value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    try {
      fth::detail::task_index(c.answer, 3);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
