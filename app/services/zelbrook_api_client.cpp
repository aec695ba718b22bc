/*
 * Builds service addresses, fetches them through the HTTP getter and checks what comes back before
 * handing it on. Every request goes through Fetch, which reduces the getter's outcome to one
 * result code; the public calls then read the body either as a single address or as JSON. They
 * hold the mutex from start to end, so a second caller waits for the first one's network time too.
 * The installer address found by the version query is kept between calls, and GetInstallerURL runs
 * that query itself when none is held.
 */
#include "app/services/zelbrook_api_client.h"

#include "app/services/checked_text.h"
#include "app/services/config.h"

namespace {

constexpr int kServiceTimeoutMs = 10000;
constexpr int kNewsTimeoutMs = 2000;
// An address is a line of text; anything longer is not one.
constexpr size_t kMaxAddressBytes = 4096;
// The most a JSON answer may hold: the getter's own cap on a body.
constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
const char* const kJsonContent = "Content-Type:application/json";

bool IsPermitted(const juce::String& address) { return IsPermittedServiceAddress(address.toStdString()); }

// The address an answer's body holds: one short UTF-8 line passing the address rule; empty otherwise.
juce::URL AddressAnswer(const std::string& body) {
  const std::optional<juce::String> text = CheckedText(body, kMaxAddressBytes);
  if (!text.has_value()) return {};
  const juce::String address = text->trim();
  return IsPermitted(address) ? juce::URL(address) : juce::URL();
}

// A JSON value usable as a text: not null, not an object or array, not empty.
bool IsPlainText(const juce::var& value) {
  return !value.isVoid() && !value.isUndefined() && !value.isObject() && !value.isArray() &&
         value.toString().isNotEmpty();
}

}  // namespace

// Works on UTF-8 bytes, not characters: "a b/ü" becomes "a%20b%2F%C3%BC". Escaping "/" keeps a
// name from adding a path segment of its own.
juce::String EscapePathSegment(const juce::String& text) {
  static const char* const kHex = "0123456789ABCDEF";
  const std::string bytes = text.toStdString();
  juce::String escaped;
  for (const unsigned char c : bytes) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view(",$_-.*!'()").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      // The high four bits give the first digit and the low four the second: byte 47 is 2 * 16 +
      // 15, hence "%2F".
      escaped << '%' << kHex[c >> 4] << kHex[c & 15];
    }
  }
  return escaped;
}

ZelbrookApiClient::ZelbrookApiClient(const juce::String& baseUrl, int appType, int platform,
                                     std::unique_ptr<IHttpGetter> getter)
    : base_url_(baseUrl), app_type_(appType), platform_(platform), getter_(std::move(getter)) {}

juce::String ZelbrookApiClient::Address(const juce::StringArray& segments) const {
  // A base ending in "//" loses both slashes first, so joining does not double them. Segments go
  // in as given; escaping is up to the caller.
  juce::String address = base_url_;
  while (address.endsWithChar('/')) address = address.dropLastCharacters(1);
  for (const juce::String& segment : segments) address << '/' << segment;
  return address;
}

juce::String ZelbrookApiClient::ProductWord() const { return app_type_ == 0 ? "DWSinger" : "DWTalker"; }

int ZelbrookApiClient::Fetch(const juce::String& address, const std::vector<std::string>& headers, int timeoutMs,
                             std::string& body) {
  // Cleared first, so that no failure leaves an earlier answer behind.
  body.clear();
  if (!IsPermitted(base_url_)) return kOpeningFailed;
  HttpResponse response = getter_->Get(address.toStdString(), headers, timeoutMs);
  if (response.failure == HttpFailure::kOpening) return kOpeningFailed;
  // The status is tested before the reading failure: a 404 whose body broke off reports
  // kStatusNotOK, not kReadingFailed.
  if (response.status != 200) return kStatusNotOK;
  if (response.failure == HttpFailure::kReading) return kReadingFailed;
  body = std::move(response.body);
  return kAnswerRead;
}

juce::URL ZelbrookApiClient::GetDownloadURL(const juce::String& kind, const juce::String& name,
                                            const juce::String& version) {
  const juce::ScopedLock lock(mutex_);
  const juce::String address =
      Address({EscapePathSegment(kind), EscapePathSegment(name), EscapePathSegment(version), "download"});
  std::string body;
  if (Fetch(address, {kJsonContent}, kServiceTimeoutMs, body) != kAnswerRead) return {};
  return AddressAnswer(body);
}

int ZelbrookApiClient::GetAvailableNewerAppVersion(juce::String& version) {
  const juce::ScopedLock lock(mutex_);
  // Both results are emptied before the request, so each early return below leaves them empty.
  version.clear();
  newer_app_download_url_.clear();
  const juce::String platform = platform_ == 0 ? "windows" : platform_ == 2 ? "linux" : "mac";
  const juce::String address =
      Address({"editors", EscapePathSegment(ProductWord()), "latest", EscapePathSegment(platform)}) + "/";
  std::string body;
  if (const int failed = Fetch(address, {kJsonContent}, kServiceTimeoutMs, body); failed != kAnswerRead) {
    return failed;
  }
  juce::var root;
  // JUCE reads empty text as a valid void value; an empty answer is no JSON all the same.
  if (ParseCheckedJson(body, kMaxAnswerBytes, root).failed() || root.isVoid()) return kNotJson;

  // On a root that is not an object, such as an array, the lookup gives a void value and the
  // answer counts as incomplete.
  const juce::var& editor = root["editor"];
  if (!root.hasProperty("download_url") || !editor.isObject() || !editor.hasProperty("version")) {
    return kAnswerIncomplete;
  }
  const juce::var& latest = editor["version"];
  const juce::var& download = root["download_url"];
  // A version sent as a number passes too: 5 is read as "5". The address is checked here, before
  // it is stored, because GetInstallerURL later fetches it as it stands.
  if (!IsPlainText(latest) || !IsPlainText(download) || !IsPermitted(download.toString())) return kAnswerIncomplete;
  version = latest.toString();
  newer_app_download_url_ = download.toString();
  return kAnswerRead;
}

juce::String ZelbrookApiClient::GetNewerAppDownloadURL() const {
  // Waits for a running request to end, since that holds the same lock.
  const juce::ScopedLock lock(mutex_);
  return newer_app_download_url_;
}

juce::URL ZelbrookApiClient::GetInstallerURL() {
  const juce::ScopedLock lock(mutex_);
  if (newer_app_download_url_.isEmpty()) {
    juce::String version;
    // This call takes the mutex again on the same thread, which works because
    // juce::CriticalSection is re-entrant.
    if (GetAvailableNewerAppVersion(version) != kAnswerRead) return {};
  }
  std::string body;
  if (Fetch(newer_app_download_url_, {kJsonContent}, kServiceTimeoutMs, body) != kAnswerRead) return {};
  return AddressAnswer(body);
}

std::vector<NewsInformation> ZelbrookApiClient::GetNews(const juce::String& credential,
                                                        const juce::String& appVersion) {
  const juce::ScopedLock lock(mutex_);
  const juce::String address = Address({"news"}) + "/";
  const std::string secret = credential.toStdString();
  std::vector<std::string> headers{
      "Authorization: Basic " + juce::Base64::toBase64(secret.data(), secret.size()).toStdString(), kJsonContent};
  if (ProductWord().isNotEmpty()) headers.push_back("DW-EngineType:" + ProductWord().toStdString());
  std::string body;
  // The failure code is dropped: the caller sees the same empty list as for a feed without fitting
  // items.
  if (Fetch(address, headers, kNewsTimeoutMs, body) != kAnswerRead) return {};
  juce::var root;
  if (ParseCheckedJson(body, kMaxAnswerBytes, root).failed() || !root.isArray()) return {};
  std::vector<NewsInformation> kept;
  for (NewsInformation& item : ReadNewsItems(root)) {
    if (IsShownInVersion(item, appVersion)) kept.push_back(std::move(item));
  }
  return kept;
}

std::unique_ptr<ZelbrookApiClient> MakeZelbrookApiClient(const Config& config) {
  // App type 0 selects the product word "DWSinger", and platform 2 the "linux" segment of the
  // version query.
  return std::make_unique<ZelbrookApiClient>(config.GetServerURL(), 0, 2,
                                             std::make_unique<CurlHttpGetter>(config.GetServerCAFile().toStdString()));
}
