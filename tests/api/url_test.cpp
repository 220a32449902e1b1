#include "api/url.h"

#include <gtest/gtest.h>

namespace {

TEST(EndpointUrl, TakesTheBaseWithOrWithoutItsSlashAndVersion) {
  const char* const bases[] = {
      "http://127.0.0.1:11434",       //
      "http://127.0.0.1:11434/",      //
      "http://127.0.0.1:11434/v1",    // as most local servers document it
      "http://127.0.0.1:11434/v1/",   //
      "http://127.0.0.1:11434/v1//",  //
  };
  for (const char* base : bases) {
    SCOPED_TRACE(base);
    EXPECT_EQ(api::endpoint_url(base, "/v1/embeddings"), "http://127.0.0.1:11434/v1/embeddings");
  }
  // A path before the version stays, and so does a "v1" that is not the last piece.
  EXPECT_EQ(api::endpoint_url("https://gw.example/openai/v1/", "/v1/models"),
            "https://gw.example/openai/v1/models");
  EXPECT_EQ(api::endpoint_url("https://api.openai.com", "/v1/files/f-1"),
            "https://api.openai.com/v1/files/f-1");
  EXPECT_EQ(api::endpoint_url("http://h/v1x", "/v1/models"), "http://h/v1x/v1/models");
}

}  // namespace
