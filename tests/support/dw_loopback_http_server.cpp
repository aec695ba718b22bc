/*
 * Serves scripted HTTP or HTTPS answers on the loopback interface and records the requests it
 * gets. One thread accepts connections and starts a thread for each, which does the TLS handshake
 * if there is one, reads one request, takes the next queued answer and sends it. The queue, the
 * records and the counters are shared under mutex_. A pipe wakes the acceptor and the waiting
 * readers at shutdown, and the destructor joins every thread before it closes the descriptors.
 */
#include "tests/support/dw_loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/support/dw_command_output.h"

namespace dwtest {

namespace {

// Checked before each further read, so a header may pass the limit by up to one chunk before the
// connection is dropped.
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The value of the first header named `name` (any case), or empty.
std::string HeaderValue(const std::vector<std::string>& lines, const std::string& name) {
  // The colon is part of the comparison, so a longer name with the same beginning does not match.
  // "content-length: 12" matches "Content-Length" and yields "12".
  const std::string wanted = Lower(name) + ":";
  for (const std::string& line : lines) {
    if (Lower(line.substr(0, wanted.size())) != wanted) continue;
    std::string value = line.substr(wanted.size());
    // A value of nothing but spaces becomes empty, since npos makes erase remove it all.
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return {};
}

std::string StatusLine(int status) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
}

}  // namespace

HttpAnswer MakeAnswer(int status, std::string body, std::vector<std::string> headers) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.headers = std::move(headers);
  return answer;
}

// The port is read before the local server's destructor closes the listener, so connecting to it
// afterwards is refused unless something else has taken the port.
int ClosedLoopbackPort() {
  LoopbackHttpServer gone;
  return gone.Port();
}

// The certificate names the IP address that Url() uses, so a client that trusts it can also verify
// the host. The key is written without a passphrase, which lets the server load it unattended. The
// folder must exist already.
TestCertificate MakeTestCertificate(const std::string& folder) {
  TestCertificate made{folder + "/certificate.pem", folder + "/key.pem"};
  const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                              "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              made.key_file + "' -out '" + made.certificate_file + "' 2>&1 && echo made";
  if (CommandOutput(command).find("made") == std::string::npos) {
    throw std::runtime_error("openssl could not make a test certificate");
  }
  return made;
}

// Owns the GnuTLS credentials that the sessions refer to. The server's destructor joins all
// connection threads before its members go, so the credentials outlive every session.
struct LoopbackHttpServer::TlsCredentials {
  gnutls_certificate_credentials_t handle = nullptr;
  ~TlsCredentials() {
    if (handle != nullptr) gnutls_certificate_free_credentials(handle);
  }
};

// One accepted socket, plain or with a TLS session over it. Reads also wake on the server's shutdown.
class LoopbackHttpServer::Connection {
 public:
  Connection(int fd, int wake_fd, gnutls_certificate_credentials_t credentials) : fd_(fd), wake_fd_(wake_fd) {
    // Without credentials session_ stays null, and every method then works on the bare socket.
    if (credentials == nullptr) return;
    gnutls_init(&session_, GNUTLS_SERVER);
    gnutls_set_default_priority(session_);
    gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_certificate_server_set_request(session_, GNUTLS_CERT_IGNORE);
    gnutls_transport_set_int(session_, fd_);
    // The handshake does not watch the wake pipe, so this timeout is what bounds the wait for a
    // silent client.
    gnutls_handshake_set_timeout(session_, GNUTLS_DEFAULT_HANDSHAKE_TIMEOUT);
  }
  ~Connection() {
    if (session_ != nullptr) {
      // The closing message is sent only after a completed handshake and without an Abort().
      // GNUTLS_SHUT_WR does not wait for the client's reply, so a client that stays silent cannot
      // block here.
      if (orderly_) gnutls_bye(session_, GNUTLS_SHUT_WR);
      gnutls_deinit(session_);
    }
    ::close(fd_);
  }

  // False when the TLS handshake fails, for instance because the client refused the certificate.
  bool Handshake() {
    if (session_ == nullptr) return true;
    int result;
    // Non-fatal results, such as an interrupted call or a warning alert, only mean that the
    // handshake must be called again.
    do {
      result = gnutls_handshake(session_);
    } while (result < 0 && gnutls_error_is_fatal(result) == 0);
    orderly_ = result >= 0;
    return orderly_;
  }

  // Reads at least one byte more into `buffer`; false at the end of the stream or on shutdown.
  bool ReadMore(std::string& buffer) {
    for (;;) {
      // GnuTLS may already hold decrypted bytes from an earlier record. The socket would not show
      // them as readable, so polling then could wait forever.
      if (session_ == nullptr || gnutls_record_check_pending(session_) == 0) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return false;
        }
        // Shutdown wins even when data is ready too, so a busy client cannot keep the thread
        // alive.
        if (fds[1].revents != 0) return false;
      }
      char chunk[4096];
      ssize_t got;
      if (session_ != nullptr) {
        got = gnutls_record_recv(session_, chunk, sizeof(chunk));
        if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) continue;
      } else {
        got = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR) continue;
      }
      if (got <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(got));
      return true;
    }
  }

  // Loops because one call may take only part of the bytes; a TLS record, for one, has a size
  // limit. An error ends the writing quietly, as a client may well leave before the answer is
  // complete.
  void WriteAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n;
      if (session_ != nullptr) {
        n = gnutls_record_send(session_, bytes.data() + sent, bytes.size() - sent);
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
      } else {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the whole test process.
        n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
      }
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  // Ends the connection without TLS's closing message, as a dropped connection does.
  void Abort() { orderly_ = false; }

 private:
  int fd_;
  int wake_fd_;
  gnutls_session_t session_ = nullptr;
  // Whether TLS should be closed with its closing message; a failed handshake or Abort() clears
  // it.
  bool orderly_ = true;
};

LoopbackHttpServer::LoopbackHttpServer() { Listen(); }

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate& tls)
    : tls_(std::make_unique<TestCertificate>(tls)), credentials_(std::make_unique<TlsCredentials>()) {
  if (gnutls_certificate_allocate_credentials(&credentials_->handle) != GNUTLS_E_SUCCESS ||
      gnutls_certificate_set_x509_key_file(credentials_->handle, tls.certificate_file.c_str(), tls.key_file.c_str(),
                                           GNUTLS_X509_FMT_PEM) != GNUTLS_E_SUCCESS) {
    throw std::runtime_error("loopback server: cannot load " + tls.certificate_file);
  }
  Listen();
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back, so
// several servers can run side by side. The acceptor starts last because it uses the listener and
// the pipe at once.
void LoopbackHttpServer::Listen() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("loopback server: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Nobody reads this byte, so the pipe stays readable and the single write wakes the acceptor and
  // all connections waiting in ReadMore().
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(wake_pipe_[1], &byte, 1);
  // Once the acceptor has ended, no new connection thread can appear, and the list taken below is
  // complete.
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // The threads are joined outside the lock because Serve() needs mutex_ to finish. An answer
    // still on hold must be released before this, or the join waits for it.
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return (tls_ != nullptr ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + path;
}

void LoopbackHttpServer::Answer(HttpAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

std::vector<RecordedHttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Requests are never removed, so this returns at once when enough have been recorded already.
void LoopbackHttpServer::WaitForRequests(size_t count) const {
  std::unique_lock lock(mutex_);
  recorded_.wait(lock, [&] { return requests_.size() >= count; });
}

int LoopbackHttpServer::MostRequestsAtOnce() const {
  std::lock_guard lock(mutex_);
  return most_answering_;
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    // An interrupted poll leaves both revents at zero, and the loop simply polls again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // The Connection is built on its own thread, so a slow handshake does not keep others from
    // being accepted. The lock guards the list against the destructor's swap.
    connections_.emplace_back([this, fd] {
      Connection connection(fd, wake_pipe_[0], credentials_ != nullptr ? credentials_->handle : nullptr);
      if (connection.Handshake()) Serve(connection);
    });
  }
}

// Handles a single request; the caller's Connection closes the socket on return. A client that
// leaves early, or a shutdown while reading, ends it before anything is recorded.
void LoopbackHttpServer::Serve(Connection& connection) {
  std::string buffer;
  size_t header_end;
  while ((header_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes || !connection.ReadMore(buffer)) return;
  }
  RecordedHttpRequest request;
  std::vector<std::string> lines;
  for (size_t start = 0; start < header_end;) {
    // The last header line ends at header_end itself. For "GET / HTTP/1.1", "A: b" and the blank
    // line, header_end is 20: the lines span 0-14 and 16-20, and start becomes 22, which ends the
    // loop.
    const size_t end = std::min(buffer.find("\r\n", start), header_end);
    lines.push_back(buffer.substr(start, end - start));
    start = end + 2;
  }
  if (lines.empty()) return;
  const std::string& request_line = lines.front();
  const size_t first_blank = request_line.find(' ');
  const size_t second_blank = request_line.find(' ', first_blank + 1);
  request.method = request_line.substr(0, first_blank);
  // In "GET /a HTTP/1.1" the blanks are at 3 and 6, so the target is the 2 characters from 4,
  // "/a".
  request.target = request_line.substr(first_blank + 1, second_blank - first_blank - 1);
  request.headers.assign(lines.begin() + 1, lines.end());

  // A client that sends this header may hold its body back until it gets the interim reply, and
  // the loop below would wait for it.
  if (Lower(HeaderValue(request.headers, "Expect")) == "100-continue") {
    connection.WriteAll("HTTP/1.1 100 Continue\r\n\r\n");
  }
  const std::string length_text = HeaderValue(request.headers, "Content-Length");
  // A missing header gives an empty text, which strtoul turns into 0, so the request counts as
  // having no body.
  const size_t body_length = std::strtoul(length_text.c_str(), nullptr, 10);
  // The reads that found the header's end may have brought part of the body along; the rest is
  // read below, and bytes beyond the length are cut off.
  request.body = buffer.substr(header_end + 4);
  while (request.body.size() < body_length) {
    if (!connection.ReadMore(request.body)) return;
  }
  request.body.resize(body_length);

  HttpAnswer answer;
  {
    // Recording the request and taking its answer under one lock pairs them in order: the third
    // request recorded gets the third answer queued. With the queue empty, the default HttpAnswer
    // is sent.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    most_answering_ = std::max(most_answering_, ++answering_);
  }
  // Waiters are told before the hold, so a test can see that the request has arrived and only then
  // release its answer.
  recorded_.notify_all();
  if (answer.hold != nullptr) answer.hold->Wait();

  std::string reply = StatusLine(answer.status);
  if (answer.send_length) {
    // The declared length may differ from what is sent, and close_after does not change it, so a
    // test can present a body that ends too early.
    reply += "Content-Length: " + std::to_string(answer.declared_length.value_or(answer.body.size())) + "\r\n";
  }
  reply += "Connection: close\r\n";
  for (const std::string& line : answer.headers) reply += line + "\r\n";
  // With a body of 10 bytes, close_after 6 and pause_after 2, the client gets 2 bytes, then 4 more
  // after the resume, then the end of the connection. Without a resume gate pause_after has no
  // effect.
  const std::string body = answer.body.substr(0, answer.close_after.value_or(answer.body.size()));
  const size_t first_part =
      answer.resume != nullptr ? std::min(answer.pause_after.value_or(0), body.size()) : body.size();
  reply += "\r\n" + body.substr(0, first_part);
  if (answer.close_after.has_value()) connection.Abort();
  {
    // Counted out before the client can see the answer, so that its next request never overlaps this one.
    std::lock_guard lock(mutex_);
    --answering_;
  }
  connection.WriteAll(reply);
  if (first_part < body.size()) {
    answer.resume->Wait();
    connection.WriteAll(body.substr(first_part));
  }
}

}  // namespace dwtest
