/*
 * Turns the arguments into one redirect-following request with the default body cap and returns
 * its outcome unchanged.
 */
#include "app/services/http_getter.h"

HttpResponse CurlHttpGetter::Get(const std::string& url, const std::vector<std::string>& headers, int timeoutMs) {
  HttpRequest request;
  request.url = url;
  request.headers = headers;
  request.timeout_ms = timeoutMs;
  request.ca_file = ca_file_;
  request.follow_redirects = true;
  return PerformHttpRequest(request);
}
