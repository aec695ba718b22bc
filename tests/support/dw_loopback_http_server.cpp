#include "tests/support/dw_loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace dwtest {

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The value of the first header named `name` (any case), or empty.
std::string HeaderValue(const std::vector<std::string>& lines, const std::string& name) {
  const std::string wanted = Lower(name) + ":";
  for (const std::string& line : lines) {
    if (Lower(line.substr(0, wanted.size())) != wanted) continue;
    std::string value = line.substr(wanted.size());
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return {};
}

std::string StatusLine(int status) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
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
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(wake_pipe_[1], &byte, 1);
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Answer(HttpAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

std::vector<RecordedHttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

bool LoopbackHttpServer::ReadMore(int fd, std::string& buffer) const {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents != 0) return false;
    char chunk[4096];
    const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
  }
}

void LoopbackHttpServer::WriteAll(int fd, const std::string& bytes) const {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void LoopbackHttpServer::Serve(int fd) {
  std::string buffer;
  size_t header_end;
  while ((header_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes || !ReadMore(fd, buffer)) return;
  }
  RecordedHttpRequest request;
  std::vector<std::string> lines;
  for (size_t start = 0; start < header_end;) {
    const size_t end = std::min(buffer.find("\r\n", start), header_end);
    lines.push_back(buffer.substr(start, end - start));
    start = end + 2;
  }
  if (lines.empty()) return;
  const std::string& request_line = lines.front();
  const size_t first_blank = request_line.find(' ');
  const size_t second_blank = request_line.find(' ', first_blank + 1);
  request.method = request_line.substr(0, first_blank);
  request.target = request_line.substr(first_blank + 1, second_blank - first_blank - 1);
  request.headers.assign(lines.begin() + 1, lines.end());

  if (Lower(HeaderValue(request.headers, "Expect")) == "100-continue") WriteAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
  const std::string length_text = HeaderValue(request.headers, "Content-Length");
  const size_t body_length = length_text.empty() ? 0 : std::stoul(length_text);
  request.body = buffer.substr(header_end + 4);
  while (request.body.size() < body_length) {
    if (!ReadMore(fd, request.body)) return;
  }
  request.body.resize(body_length);

  HttpAnswer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
  }
  std::string reply = StatusLine(answer.status);
  reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n";
  for (const std::string& line : answer.headers) reply += line + "\r\n";
  reply += "\r\n" + answer.body;
  WriteAll(fd, reply);
}

}  // namespace dwtest
