#pragma once

#include <string>
#include <vector>

#include "app/services/http_request.h"

// Fetches one address with GET: the web-service client's only way out, so that tests can answer in its place.
class IHttpGetter {
 public:
  virtual ~IHttpGetter() = default;
  // `headers` are whole header lines, sent in order.
  virtual HttpResponse Get(const std::string& url, const std::vector<std::string>& headers, int timeoutMs) = 0;
};

// GET over libcurl: redirects only to permitted addresses, bodies up to 1 MiB, certificates checked against
// `caFile` (empty: the system's store).
class CurlHttpGetter : public IHttpGetter {
 public:
  explicit CurlHttpGetter(std::string caFile = {}) : ca_file_(std::move(caFile)) {}
  HttpResponse Get(const std::string& url, const std::vector<std::string>& headers, int timeoutMs) override;

 private:
  std::string ca_file_;
};
