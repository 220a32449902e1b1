#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/embeddings.h"
#include "server/recorded_request.h"
#include "server/reply.h"
#include "server/resources.h"
#include "server/served_models.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test {

/// A local stand-in for the OpenAI API on 127.0.0.1, for tests (in-process)
/// and for build/tools/fake-openai. It answers
///   POST   /v1/embeddings                 1536 floats per input text
///   POST   /v1/chat/completions           a streamed answer (server-sent events)
///   POST   /v1/completions                the same in the completions shape
///   POST   /v1/files (multipart), GET /v1/files, GET|DELETE /v1/files/{id},
///   GET    /v1/files/{id}/content
///   POST   /v1/fine-tunes, GET /v1/fine-tunes, GET /v1/fine-tunes/{id},
///   POST   /v1/fine-tunes/{id}/cancel
///   GET    /v1/models, DELETE /v1/models/{name}
/// and records every request. Like today's service it refuses a model it does
/// not serve and the settings a reasoning model does not take (see
/// served_models.h), and answers within the request's token budget. A scripted reply for a path takes
/// precedence over everything else, then a handler set for the path, then the key checks, then the built-in
/// behaviour. Creating one removes the proxy variables from the environment, so that requests to it stay on
/// loopback.
class ApiServer {
 public:
  struct Options {
    /// 0 picks a free port.
    int port = 0;
    /// Worker threads; each open connection holds one while it is served.
    int threads = 32;
    /// How long an idle kept-alive connection is held.
    std::chrono::seconds keep_alive{1};
    /// Keep every request for requests(); a long-running server turns it off.
    bool keep_requests = true;
  };

  ApiServer();
  explicit ApiServer(Options options);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  /// "http://127.0.0.1:<port>", the value for the configuration's api_base_url.
  std::string base_url() const;
  int port() const { return port_; }

  /// The next request to `path` (any method) gets `reply`; replies queue up.
  void push_reply(const std::string& path, Reply reply);
  /// The same for one method only ("GET", "POST", "DELETE"); these come first.
  void push_reply(const std::string& method, const std::string& path, Reply reply);
  /// Every request to `path` without a queued reply is answered by `handler`.
  void set_handler(const std::string& path, std::function<Reply(const RecordedRequest&)> handler);
  void set_handler(const std::string& method, const std::string& path,
                   std::function<Reply(const RecordedRequest&)> handler);

  /// The streamed answer of both completion endpoints: a function of the
  /// request giving the text, sent one word (with its leading blank) per
  /// event, `event_delay` apart. By default the text is "Hello! This is the
  /// fake OpenAI server." for every request.
  void set_answer(const std::string& text);
  void set_answer_function(std::function<std::string(const RecordedRequest&)> answer);
  void set_event_delay(std::chrono::milliseconds delay);

  /// When not empty, only these keys are accepted; others get the
  /// invalid-key error on every path.
  void set_valid_keys(std::vector<std::string> keys);
  /// Requests with this key get this error answer on every path.
  void set_key_error(const std::string& key, ApiError error);

  /// The models served and listed (openai_models() unless set), besides the
  /// fine-tuned ones of resources().
  void set_models(std::vector<ServedModel> models);
  /// When set, a request without a key gets the service's missing-key error.
  void set_key_required(bool required);

  EmbeddingTable& embeddings() { return embeddings_; }
  Resources& resources() { return resources_; }

  /// Called on a server thread with every request as it arrives.
  void set_observer(std::function<void(const RecordedRequest&)> observer);

  std::vector<RecordedRequest> requests() const;
  /// How many requests arrived (also when they are not kept).
  std::size_t request_count() const;
  /// Waits until at least `count` requests have arrived; false on time-out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clear_requests();

  /// Waits as the faults ask, waking early when the server stops; false then.
  bool pause(std::chrono::milliseconds delay) const;

 private:
  void handle(RecordedRequest recorded, httplib::Response& response);
  Reply answer(const RecordedRequest& request);
  Reply stream_answer(const RecordedRequest& request, bool chat);
  Reply embeddings_answer(const RecordedRequest& request);
  void send(Reply reply, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool keep_requests_ = true;
  std::size_t request_total_ = 0;
  std::function<void(const RecordedRequest&)> observer_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::map<std::string, std::deque<Reply>> queued_;
  std::map<std::string, std::function<Reply(const RecordedRequest&)>> handlers_;
  std::function<std::string(const RecordedRequest&)> answer_;
  std::chrono::milliseconds event_delay_{0};
  std::vector<std::string> valid_keys_;
  std::map<std::string, ApiError> key_errors_;
  std::vector<ServedModel> models_ = openai_models();
  bool key_required_ = false;

  EmbeddingTable embeddings_;
  Resources resources_;
};

}  // namespace test
