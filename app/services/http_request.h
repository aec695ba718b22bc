#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One HTTP exchange, performed synchronously over libcurl.
struct HttpRequest {
  std::string method{"GET"};         // "GET" or "POST"
  std::string url;                   // must pass IsPermittedServiceAddress
  std::vector<std::string> headers;  // whole header lines, "Name: value"
  std::string body;                  // sent with POST
  int timeout_ms = 10000;            // for connecting and for the whole exchange, each hop; with a body_sink
                                     // the exchange may take longer, but not stall that long
  std::string ca_file;               // certificates to trust; empty: the system's store
  bool follow_redirects = false;     // at most a few hops, each to a permitted address
  std::int64_t max_body_bytes = std::int64_t{1} << 20;
  // When set, the final answer's body goes here piece by piece instead of into the response (bodies of
  // redirects that are followed are skipped); returning false stops the transfer as a reading failure.
  std::function<bool(const char* data, std::size_t size)> body_sink;
  // When set, told the declared body length (-1 when unknown) and the bytes received so far as they arrive;
  // returning false stops the transfer.
  std::function<bool(std::int64_t total, std::int64_t received)> progress;
};

enum class HttpFailure {
  kNone,
  kOpening,  // refused address, no connection, TLS failure, no answer
  kReading,  // the answer started but its body could not be read whole within the cap
};

struct HttpResponse {
  int status = 0;  // 0 when no answer arrived
  std::string body;
  HttpFailure failure = HttpFailure::kNone;
  std::string error;  // what went wrong, empty on success
};

// Sends `request` and waits for the answer. Never throws; failures come back in the response.
HttpResponse PerformHttpRequest(const HttpRequest& request);

// https to any host, or plain http to the loopback addresses 127.0.0.1 and ::1 only: nothing private leaves
// the machine unencrypted, and tests can talk to their own servers.
bool IsPermittedServiceAddress(const std::string& url);
