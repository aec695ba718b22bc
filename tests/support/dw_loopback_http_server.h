#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dwtest {

struct RecordedHttpRequest {
  std::string method;
  std::string target;                // path and query as sent
  std::vector<std::string> headers;  // header lines in order, without line ends
  std::string body;
};

// What the server answers to one request.
struct HttpAnswer {
  int status = 200;
  std::vector<std::string> headers;  // lines added after the server's own
  std::string body;
};

// An HTTP/1.1 server on 127.0.0.1 at a free port, one thread per connection, one request per connection.
// It records every request whole before answering, so a finished client call finds its request recorded.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path = "/") const;
  // Queues the answer to the next request without one; an empty queue answers 200 with no body.
  void Answer(HttpAnswer answer);
  void AnswerStatus(int status) { Answer(HttpAnswer{status, {}, {}}); }
  std::vector<RecordedHttpRequest> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  // Reads at least one byte more into `buffer`; false at the end of the stream or on shutdown.
  bool ReadMore(int fd, std::string& buffer) const;
  void WriteAll(int fd, const std::string& bytes) const;

  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};  // written once on destruction to stop every waiting thread
  int port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::deque<HttpAnswer> answers_;             // guarded by mutex_
  std::vector<RecordedHttpRequest> requests_;  // guarded by mutex_
  std::vector<std::thread> connections_;       // guarded by mutex_
};

}  // namespace dwtest
