/*
 * Performs a request as a chain of single transfers, each with a fresh libcurl handle.
 * PerformHttpRequest checks the first address, and PerformOnce sends one hop and hands back the
 * address a redirect points to. libcurl isn't told to follow redirects itself, so the loop can
 * check each new address and drop credentials before connecting. Body bytes pass through
 * AppendBody, which enforces the cap and feeds either the response or the caller's sink.
 */
#include "app/services/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace {

// Counts redirects followed, not requests: hops 0 to 5 make up to six transfers, and a redirect
// from hop 5 fails.
constexpr int kMaxRedirects = 5;

// Global initialisation must happen once, before transfers start on several threads.
void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The text libcurl returns is the caller's to free, so it is copied first. A part the address
// lacks comes back empty.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

// Lives for one hop, so the byte count and the cap start afresh after each redirect.
struct BodySink {
  std::string* body;
  std::int64_t cap;
  const HttpRequest* request;
  CURL* handle;
  std::int64_t received = 0;
  bool over_cap = false;
};

// libcurl calls this for each piece of the body; returning a count other than the one offered
// aborts the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  // Checked before storing, so a piece that would cross the cap is dropped whole. With a cap of
  // 1000 and 900 received, a piece of 200 stops the transfer.
  if (sink.received + static_cast<std::int64_t>(bytes) > sink.cap) {
    sink.over_cap = true;
    return 0;  // stops the transfer with a write error
  }
  sink.received += static_cast<std::int64_t>(bytes);
  if (!sink.request->body_sink) {
    sink.body->append(data, bytes);
    return bytes;
  }
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  // Bodies of redirects being followed are accepted but kept from the caller's sink; they still
  // count toward the cap.
  if (sink.request->follow_redirects && status >= 300 && status < 400) return bytes;
  return sink.request->body_sink(data, bytes) ? bytes : 0;
}

int ReportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  const auto& request = *static_cast<const HttpRequest*>(user);
  // libcurl reports an unknown length as 0, which becomes -1 here. A nonzero return aborts the
  // transfer, hence the inverted result.
  return request.progress(total > 0 ? total : -1, received) ? 0 : 1;
}

HttpResponse Failed(HttpFailure failure, std::string error) {
  HttpResponse response;
  response.failure = failure;
  response.error = std::move(error);
  return response;
}

// One hop; `redirect` receives the Location of a 3xx answer.
HttpResponse PerformOnce(const HttpRequest& request, const std::string& url, std::string& redirect) {
  CurlHandle handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) return Failed(HttpFailure::kOpening, "libcurl could not start a transfer");
  CURL* h = handle.get();

  CurlList headers(nullptr, curl_slist_free_all);
  for (const std::string& line : request.headers) {
    curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
    if (extended == nullptr) return Failed(HttpFailure::kOpening, "out of memory for header lines");
    // Appending returns the list's head, which is the old head unless the list was empty.
    // Ownership is released before the reset, which would otherwise free the list just extended.
    headers.release();
    headers.reset(extended);
  }

  HttpResponse response;
  BodySink sink{&response.body, request.max_body_bytes, &request, h};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for timeouts, which would be unsafe with transfers on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Loopback peers are reached directly, whatever proxy the environment names.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout_ms));
  if (request.body_sink) {
    // Streamed bodies may be large: only a transfer that stalls for the whole timeout fails.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The limit is in whole seconds: 30000 ms gives 30, while 500 ms divides to 0 and is raised to
    // 1, because 0 would switch the check off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(request.timeout_ms / 1000)));
  } else {
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms));
  }
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Rejects a declared length above the cap early; AppendBody catches answers that declare none.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  if (request.progress) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl doesn't copy this body; the request outlives the transfer, so the pointer stays
    // valid.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    return Failed(HttpFailure::kOpening, "unsupported method " + request.method);
  }

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (code != CURLE_OK) {
    // A refused connection leaves status 0 and counts as an opening failure; a connection lost
    // after a 200 header is a reading failure.
    const bool answer_started = status != 0 || sink.over_cap || code == CURLE_FILESIZE_EXCEEDED;
    response.failure = answer_started ? HttpFailure::kReading : HttpFailure::kOpening;
    response.error = sink.over_cap ? "the answer exceeds " + std::to_string(request.max_body_bytes) + " bytes"
                     : error_text[0] != '\0' ? std::string(error_text)
                                             : std::string(curl_easy_strerror(code));
    // A partial body is never returned with a failure.
    response.body.clear();
    return response;
  }
  char* location = nullptr;
  // libcurl resolves a relative Location to an absolute address here. The string belongs to the
  // handle, so it is copied before the handle is freed.
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
    redirect = location;
  }
  return response;
}

// Scheme, host and port of `url`, empty when it does not parse.
std::string Origin(const std::string& url) {
  CurlUrl parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  char* port = nullptr;
  std::string origin = UrlPart(parsed.get(), CURLUPART_SCHEME) + "://" + UrlPart(parsed.get(), CURLUPART_HOST);
  if (curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin += ":" + std::string(port);
    curl_free(port);
  }
  return origin;
}

bool IsAuthorizationLine(const std::string& line) {
  static const std::string kName = "authorization:";
  if (line.size() < kName.size()) return false;
  for (size_t i = 0; i < kName.size(); ++i) {
    // Header names ignore case; the cast keeps negative char values out of tolower, where they are
    // undefined.
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return false;
  }
  return true;
}

}  // namespace

bool IsPermittedServiceAddress(const std::string& url) {
  CurlUrl parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
  const std::string host = UrlPart(parsed.get(), CURLUPART_HOST);
  if (host.empty()) return false;
  if (scheme == "https") return true;
  // libcurl returns an IPv6 host with its brackets.
  return scheme == "http" && (host == "127.0.0.1" || host == "[::1]");
}

HttpResponse PerformHttpRequest(const HttpRequest& request) {
  StartCurlOnce();
  if (!IsPermittedServiceAddress(request.url)) {
    return Failed(HttpFailure::kOpening, "refused address: neither https nor http to a loopback address");
  }
  // A working copy, so headers can be dropped without changing the caller's request.
  HttpRequest hop_request = request;
  std::string url = request.url;
  for (int hop = 0;; ++hop) {
    std::string redirect;
    HttpResponse response = PerformOnce(hop_request, url, redirect);
    const bool redirected = response.status >= 300 && response.status < 400 && !redirect.empty();
    if (response.failure != HttpFailure::kNone || !redirected || !request.follow_redirects) return response;
    if (hop == kMaxRedirects) return Failed(HttpFailure::kOpening, "too many redirects");
    if (!IsPermittedServiceAddress(redirect)) {
      return Failed(HttpFailure::kOpening, "refused redirect: neither https nor http to a loopback address");
    }
    // Credentials go only to the origin they were meant for.
    if (Origin(redirect) != Origin(url)) std::erase_if(hop_request.headers, IsAuthorizationLine);
    url = redirect;
  }
}
