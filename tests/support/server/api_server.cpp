/*
 * Serves scripted or built-in API answers over HTTP on loopback and keeps a record of what was
 * asked. A worker thread of the library turns each request into a RecordedRequest, and handle()
 * counts it, wakes waiters, calls the observer, lets answer() choose a Reply and has send() play
 * it out with its delays. Settings, queues and counters are shared between those workers and the
 * controlling threads under one mutex. User functions are copied out under that mutex and called
 * after it is released, so they may call back into the server. One condition variable serves both
 * waiting for requests and cutting delays short on shutdown.
 */
#include "server/api_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "server/listen_port.h"

namespace test {

namespace {

constexpr const char* kHost = "127.0.0.1";
const std::string kDefaultAnswer = "Hello! This is the fake OpenAI server.";

// Cuts a text into pieces of one word each, the blank before a word going
// with it, as the service's tokens do.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from < text.size()) {
    // Searching from one past the start skips the blank that opens the piece and makes every round
    // advance. "Hello! This is" gives "Hello!", " This" and " is"; a double blank gives a piece
    // that is a single blank. The pieces joined together are the text again.
    std::size_t end = text.find(' ', from + 1);
    if (end == std::string::npos) end = text.size();
    pieces.push_back(text.substr(from, end - from));
    from = end;
  }
  return pieces;
}

// cpp-httplib listens with a backlog of 5; hundreds of clients connecting at
// once (the translator, the benchmarks) would then lose SYNs and wait a second
// for the retry. Listening again on the same socket raises the backlog.
void widen_backlog(int port) {
  // The library's socket is not handed out here, so the process's descriptors are searched for it.
  // Numbers that are closed or not sockets fail getsockopt() and are passed over, as are sockets
  // that do not listen.
  for (int fd = 0; fd < 1024; ++fd) {
    int accepting = 0;
    socklen_t size = sizeof accepting;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || accepting == 0) continue;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    // The port is stored in network byte order, hence ntohs() before the comparison.
    if (address.sin_family == AF_INET && ntohs(address.sin_port) == port) ::listen(fd, 4096);
  }
}

// Requests to this server must stay on loopback: a proxy from the environment
// (libproxy, and libcurl itself, read these) would send them elsewhere.
void keep_traffic_on_loopback() {
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    ::unsetenv(name);
}

RecordedRequest record_of(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  for (const auto& [name, value] : request.headers) {
    // The library files the peer's addresses among the headers; they were never sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
      continue;
    recorded.headers.emplace_back(name, value);
  }
  recorded.body = request.body;
  // Filled only when the library has already read the body. For POST the body is still unread at
  // this point, so the reading handler adds the parts itself without doubling them.
  for (const auto& [name, part] : request.files)
    recorded.parts.push_back({part.name, part.filename, part.content_type, part.content});
  return recorded;
}

Reply not_found(const RecordedRequest& request) {
  const nlohmann::json body = {{"error",
                                {{"message", "Invalid URL (" + request.method + " " + request.path + ")"},
                                 {"type", "invalid_request_error"},
                                 {"param", nullptr},
                                 {"code", nullptr}}}};
  return Reply::json(body.dump(4) + "\n", 404);
}

// The service's answer to a request without "Authorization: Bearer <key>".
Reply missing_key() {
  const nlohmann::json body = {
      {"error",
       {{"message",
         "You didn't provide an API key. You need to provide your API key in an Authorization header using "
         "Bearer auth (i.e. Authorization: Bearer YOUR_KEY), or as the password field (with blank username) "
         "if "
         "you're accessing the API from your browser and are prompted for a username. You can obtain an API "
         "key "
         "from https://platform.openai.com/account/api-keys."},
        {"type", "invalid_request_error"},
        {"param", nullptr},
        {"code", nullptr}}}};
  return Reply::json(body.dump(4) + "\n", 401);
}

}  // namespace

ApiServer::ApiServer() : ApiServer(Options{}) {}

ApiServer::ApiServer(Options options)
    : server_(std::make_unique<httplib::Server>()), keep_requests_(options.keep_requests) {
  // Done before this server's own thread exists, since changing the environment races with threads
  // that read it.
  keep_traffic_on_loopback();
  const int threads = options.threads;
  // The library calls this when it starts listening and takes ownership of the pool. The count is
  // captured by value because options ends with the constructor.
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  server_->set_keep_alive_timeout(options.keep_alive.count());
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(record_of(request), response);
  };
  // POST bodies are read here, so that multipart parts are recorded in the
  // order they arrive (the library's own map sorts them by name).
  const auto reading_handler = [this](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& read) {
    RecordedRequest recorded = record_of(request);
    if (request.is_multipart_form_data()) {
      read(
          [&](const httplib::MultipartFormData& part) {
            // The header of a part arrives before its content, so the part is entered empty and
            // the next callback appends to the last one. Content may come in several pieces.
            recorded.parts.push_back({part.name, part.filename, part.content_type, ""});
            return true;
          },
          [&](const char* data, std::size_t length) {
            if (!recorded.parts.empty()) recorded.parts.back().content.append(data, length);
            return true;
          });
    } else {
      read([&](const char* data, std::size_t length) {
        recorded.body.append(data, length);
        return true;
      });
    }
    handle(std::move(recorded), response);
  };
  // One pattern takes every path, so routing is left to answer() and unknown paths are recorded as
  // well.
  server_->Get(".*", handler);
  server_->Post(".*", reading_handler);
  server_->Delete(".*", handler);
  server_->Put(".*", handler);
  server_->Patch(".*", handler);

  server_->set_socket_options(set_listen_options);
  // Binding happens on the constructing thread, so a port that cannot be had throws here and port_
  // is settled before any worker runs. It does not change afterwards, which is why base_url()
  // reads it without the lock.
  if (options.port == 0) {
    port_ = server_->bind_to_any_port(kHost);
    if (port_ <= 0) throw std::runtime_error("The test server could not bind a port on 127.0.0.1.");
  } else {
    if (!server_->bind_to_port(kHost, options.port)) throw std::runtime_error(listen_failure(options.port));
    port_ = options.port;
  }
  widen_backlog(port_);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The destructor's stop() takes effect only on a running server, so the constructor waits for
  // that state. It gives up after 5000 sleeps of at least 1 ms, about five seconds, and returns
  // without an error.
  for (int waited = 0; !server_->is_running() && waited < 5000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set and the waiters are woken before the join, because the
// listening thread ends only after its workers do. A worker in the middle of a 60 s delay would
// otherwise hold up destruction for that long.
ApiServer::~ApiServer() {
  {
    // Setting the flag under the mutex keeps a waiter from missing the wake-up between testing the
    // flag and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ApiServer::base_url() const {
  return std::string("http://") + kHost + ":" + std::to_string(port_);
}

void ApiServer::push_reply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  // The key is either a bare path or a method, a blank and a path, as in "POST /v1/files". Both
  // forms share one map, and answer() looks up both.
  queued_[path].push_back(std::move(reply));
}

void ApiServer::push_reply(const std::string& method, const std::string& path, Reply reply) {
  // Takes no lock itself: the overload called here does, and the mutex is not recursive.
  push_reply(method + " " + path, std::move(reply));
}

void ApiServer::set_handler(const std::string& path, std::function<Reply(const RecordedRequest&)> handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

void ApiServer::set_handler(const std::string& method, const std::string& path,
                            std::function<Reply(const RecordedRequest&)> handler) {
  set_handler(method + " " + path, std::move(handler));
}

void ApiServer::set_answer(const std::string& text) {
  set_answer_function([text](const RecordedRequest&) { return text; });
}

void ApiServer::set_answer_function(std::function<std::string(const RecordedRequest&)> answer) {
  std::lock_guard lock(mutex_);
  // An empty function brings the default text back, as stream_answer() tests for one.
  answer_ = std::move(answer);
}

void ApiServer::set_event_delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  event_delay_ = delay;
}

void ApiServer::set_valid_keys(std::vector<std::string> keys) {
  std::lock_guard lock(mutex_);
  // An empty list turns this check off.
  valid_keys_ = std::move(keys);
}

void ApiServer::set_models(std::vector<ServedModel> models) {
  std::lock_guard lock(mutex_);
  models_ = std::move(models);
}

void ApiServer::set_key_required(bool required) {
  std::lock_guard lock(mutex_);
  key_required_ = required;
}

void ApiServer::set_key_error(const std::string& key, ApiError error) {
  std::lock_guard lock(mutex_);
  key_errors_[key] = error;
}

std::vector<RecordedRequest> ApiServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t ApiServer::request_count() const {
  std::lock_guard lock(mutex_);
  return request_total_;
}

void ApiServer::set_observer(std::function<void(const RecordedRequest&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

// Counts from construction or the last clear_requests(), and returns at once if enough have come
// already. A request is counted before it is answered, so true does not mean that its reply has
// gone out.
bool ApiServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return request_total_ >= count; });
}

void ApiServer::clear_requests() {
  // The list and the total are reset together, so no request arriving meanwhile is counted in one
  // and lost from the other.
  std::lock_guard lock(mutex_);
  requests_.clear();
  request_total_ = 0;
}

bool ApiServer::pause(std::chrono::milliseconds delay) const {
  if (delay.count() <= 0) return true;
  std::unique_lock lock(mutex_);
  // wait_for() gives the value of the predicate, true when stopping, hence the negation. Arriving
  // requests notify the same variable, but the predicate sends the wait back to sleep for the rest
  // of the delay.
  return !changed_.wait_for(lock, delay, [&] { return stopping_; });
}

void ApiServer::handle(RecordedRequest recorded, httplib::Response& response) {
  std::function<void(const RecordedRequest&)> observer;
  {
    std::lock_guard lock(mutex_);
    // The request is copied, not moved, because the observer and answer() still need it.
    if (keep_requests_) requests_.push_back(recorded);
    ++request_total_;
    observer = observer_;
  }
  changed_.notify_all();
  if (observer) observer(recorded);
  send(answer(recorded), response);
}

// The first stage that yields a reply wins. Everything up to the key checks runs under one lock;
// the handler and the built-in answers run without it, since they may be slow or take the lock
// again.
Reply ApiServer::answer(const RecordedRequest& request) {
  std::function<Reply(const RecordedRequest&)> handler;
  {
    std::lock_guard lock(mutex_);
    // Method-specific entries ("POST /v1/files") come before those for the path alone.
    for (const std::string& route : {request.method + " " + request.path, request.path}) {
      auto queued = queued_.find(route);
      if (queued != queued_.end() && !queued->second.empty()) {
        // Taking the reply and removing it happen under the same lock, so two requests at once
        // cannot get the same one. The emptied queue stays in the map, which is why the search
        // tests for emptiness.
        Reply reply = std::move(queued->second.front());
        queued->second.pop_front();
        return reply;
      }
    }
    for (const std::string& route : {request.method + " " + request.path, request.path}) {
      const auto found = handlers_.find(route);
      if (found != handlers_.end()) {
        handler = found->second;
        break;
      }
    }
    // A handler found above switches off all three key checks. Without one, an error set for the
    // key comes before the list of valid keys: a key in both gets its error.
    const std::string key = request.bearer_key();
    const auto error = key_errors_.find(key);
    if (!handler && error != key_errors_.end()) return Reply::error(error->second);
    if (!handler && !valid_keys_.empty() &&
        std::find(valid_keys_.begin(), valid_keys_.end(), key) == valid_keys_.end())
      return Reply::error(ApiError::InvalidKey);
    if (!handler && key_required_ && key.empty()) return missing_key();
  }
  if (handler) return handler(request);

  std::vector<ServedModel> models;
  {
    std::lock_guard lock(mutex_);
    models = models_;
  }
  // The names are fetched anew for each request and added to a local copy, so models_ keeps only
  // what was configured.
  for (const std::string& name : resources_.models()) models.push_back(chat_model(name, "user-fake"));
  // Comes before the routes, so a refused request reaches neither the completions nor the
  // embeddings nor resources_.
  if (std::optional<Reply> refused = refusal(request, models)) return std::move(*refused);
  if (request.method == "GET" && request.path == "/v1/models")
    return Reply::json(nlohmann::json({{"object", "list"}, {"data", model_list(models)}}).dump(2) + "\n");

  if (request.method == "POST" && request.path == "/v1/embeddings") return embeddings_answer(request);
  if (request.method == "POST" && request.path == "/v1/chat/completions") return stream_answer(request, true);
  if (request.method == "POST" && request.path == "/v1/completions") return stream_answer(request, false);
  // An empty result means that resources_ has no answer for this request, and the 404 follows.
  if (std::optional<Reply> reply = resources_.answer(request)) return std::move(*reply);
  return not_found(request);
}

Reply ApiServer::stream_answer(const RecordedRequest& request, bool chat) {
  std::function<std::string(const RecordedRequest&)> answer;
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    answer = answer_;
    delay = event_delay_;
  }
  // Runs on the worker thread with the lock released, so a slow function does not hold up other
  // requests.
  const std::string text = answer ? answer(request) : kDefaultAnswer;
  const PlannedAnswer plan = plan_answer(request, words_of(text));
  std::vector<std::string> writes;
  for (const std::string& word : plan.words)
    writes.push_back(chat ? chat_event(word) : completion_event(word));
  // The finish event must follow the last word and the done event must close the stream. A plan of
  // three words thus makes five writes.
  writes.push_back(finish_event(plan.finish_reason, chat));
  writes.push_back(kDoneEvent);
  return std::move(Reply::raw_stream(std::move(writes)).paced(delay));
}

Reply ApiServer::embeddings_answer(const RecordedRequest& request) {
  // With exceptions turned off, a malformed body becomes a discarded value that is no object, and
  // it ends in the 'input' error below.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  std::vector<std::string> texts;
  if (body.is_object() && body.contains("input") && body["input"].is_string()) {
    texts.push_back(body["input"]);
  } else if (body.is_object() && body.contains("input") && body["input"].is_array()) {
    for (const nlohmann::json& text : body["input"]) {
      // One element that is not a string refuses the whole request. An empty array passes and
      // gives an empty list with 0 tokens.
      if (!text.is_string()) return Reply::json(error_body(ApiError::UnknownType), 400);
      texts.push_back(text);
    }
  } else {
    const nlohmann::json error = {{"error",
                                   {{"message", "'input' is a required property"},
                                    {"type", "invalid_request_error"},
                                    {"param", nullptr},
                                    {"code", nullptr}}}};
    return Reply::json(error.dump(4) + "\n", 400);
  }
  nlohmann::json data = nlohmann::json::array();
  std::size_t characters = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    data.push_back(
        {{"object", "embedding"}, {"index", i}, {"embedding", embeddings_.embedding_for(texts[i])}});
    characters += texts[i].size();
  }
  // A rough count: a quarter of all bytes, rounded down once over the sum, plus one per text.
  // "hello world" and "hi" have 11 + 2 = 13 bytes, so 13 / 4 + 2 = 5.
  const std::size_t tokens = characters / 4 + texts.size();
  const nlohmann::json answer = {{"object", "list"},
                                 {"data", std::move(data)},
                                 {"model", "text-embedding-ada-002-v2"},
                                 {"usage", {{"prompt_tokens", tokens}, {"total_tokens", tokens}}}};
  return Reply::json(answer.dump() + "\n");
}

void ApiServer::send(Reply reply, httplib::Response& response) {
  // False means the server is stopping, and the response is then left as it was.
  if (!pause(reply.header_delay)) return;
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (!reply.streamed()) {
    response.set_content(reply.body(), reply.content_type.c_str());
    return;
  }
  // The library calls the provider after send() has returned, so the reply and the index of its
  // next write live on the heap, shared with the callback.
  auto state = std::make_shared<std::pair<Reply, std::size_t>>(std::move(reply), 0);
  response.set_chunked_content_provider(
      state->first.content_type, [this, state](std::size_t, httplib::DataSink& sink) {
        Reply& current = state->first;
        std::size_t& next = state->second;
        // Each call sends one write at most, and the library calls again until done() or false.
        // Two writes take three calls: the third waits the final delay and ends the body.
        if (next < current.writes.size()) {
          const Write& write = current.writes[next++];
          if (!pause(write.delay)) return false;
          // A write without bytes only waits its delay and counts as sent.
          return write.bytes.empty() || sink.write(write.bytes.data(), write.bytes.size());
        }
        if (!pause(current.final_delay)) return false;
        // Returning false without done() leaves out the closing chunk, so the client sees a broken
        // transfer instead of a complete one.
        if (current.drop) return false;
        sink.done();
        return true;
      });
}

}  // namespace test
