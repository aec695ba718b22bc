#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dw_gate.h"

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
  // The Content-Length sent: the body's size when unset; none at all when `send_length` is false, and the
  // body then ends with the connection.
  std::optional<size_t> declared_length;
  bool send_length = true;
  // Bytes of the body sent before the connection closes; the whole body when unset.
  std::optional<size_t> close_after;
  // When set, the answer waits until it opens.
  std::shared_ptr<Gate> hold;
  // When both are set, the body's first `pause_after` bytes go out, then the rest once `resume` opens.
  std::optional<size_t> pause_after;
  std::shared_ptr<Gate> resume;
};

// An answer of `status` with `body` and its length.
HttpAnswer MakeAnswer(int status, std::string body = {}, std::vector<std::string> headers = {});

// A loopback port where nothing listens: one a server just gave back.
int ClosedLoopbackPort();

// A certificate and its key in PEM files, made for 127.0.0.1 by Debian's openssl.
struct TestCertificate {
  std::string certificate_file;
  std::string key_file;
};

// Writes a self-signed certificate for the address 127.0.0.1 and its key into `folder`; throws when openssl
// fails.
TestCertificate MakeTestCertificate(const std::string& folder);

// An HTTP/1.1 server on 127.0.0.1 at a free port, one thread per connection, one request per connection,
// speaking TLS when given a certificate. It records every request whole before answering, so a finished client
// call finds its request recorded.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  explicit LoopbackHttpServer(const TestCertificate& tls);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
  std::string Url(const std::string& path = "/") const;
  // Queues the answer to the next request without one; an empty queue answers 200 with no body.
  void Answer(HttpAnswer answer);
  void AnswerStatus(int status) { Answer(MakeAnswer(status)); }
  std::vector<RecordedHttpRequest> Requests() const;
  // Blocks until `count` requests have been recorded.
  void WaitForRequests(size_t count) const;
  // The most requests that were being answered at one moment.
  int MostRequestsAtOnce() const;

 private:
  class Connection;

  void Listen();
  void AcceptLoop();
  void Serve(Connection& connection);

  std::unique_ptr<TestCertificate> tls_;
  struct TlsCredentials;
  std::unique_ptr<TlsCredentials> credentials_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};  // written once on destruction to stop every waiting thread
  int port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::deque<HttpAnswer> answers_;             // guarded by mutex_
  std::vector<RecordedHttpRequest> requests_;  // guarded by mutex_
  std::vector<std::thread> connections_;       // guarded by mutex_
  int answering_ = 0;                          // guarded by mutex_
  int most_answering_ = 0;                     // guarded by mutex_
};

}  // namespace dwtest
