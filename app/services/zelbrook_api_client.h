#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/services/http_getter.h"
#include "app/services/news_information.h"

class Config;

// The application's client of the maker's web service: voice download addresses, the newest editor version
// and the news feed. Requests run one at a time, from any thread, each blocking its caller. Only https
// addresses, or http to 127.0.0.1 and ::1, are used: a base address, redirect or returned address outside that
// rule counts as a failure.
class ZelbrookApiClient {
 public:
  // Results of GetAvailableNewerAppVersion.
  static constexpr int kAnswerRead = 0;
  static constexpr int kAnswerIncomplete = 1;
  static constexpr int kOpeningFailed = 3;
  static constexpr int kReadingFailed = 4;
  static constexpr int kStatusNotOK = 5;
  static constexpr int kNotJson = 6;

  // `appType` 0 is the singing editor, any other the talking editor; `platform` 0 is Windows, 2 Linux, any
  // other macOS.
  ZelbrookApiClient(const juce::String& baseUrl, int appType, int platform, std::unique_ptr<IHttpGetter> getter);

  // The address to download one file of `kind` ("voicefiles", "voicelibraries") from: the answer's body, one
  // UTF-8 line of at most 4 KiB passing the address rule; empty when none came.
  juce::URL GetDownloadURL(const juce::String& kind, const juce::String& name, const juce::String& version);
  // Asks for the newest editor: on kAnswerRead `version` and GetNewerAppDownloadURL hold its version and
  // installer address; on any other result both are empty.
  int GetAvailableNewerAppVersion(juce::String& version);
  juce::String GetNewerAppDownloadURL() const;
  // The installer's own address, which the installer address answers with as its body (at most 4 KiB, passing
  // the address rule). Asks for the newest editor first when no installer address is held yet. Empty on any
  // failure.
  juce::URL GetInstallerURL();
  // The news items meant for `appVersion`, in the feed's order, asked for with the Basic `credential`
  // ("user:password"); empty on any failure.
  std::vector<NewsInformation> GetNews(const juce::String& credential, const juce::String& appVersion);

  // Who the client speaks for: the application version, the application or host name, the client kind and the
  // system description. Empty until its owner sets it.
  struct Identity {
    juce::String app_version;
    juce::String host_name;
    juce::String client_kind;
    juce::String system_description;
  };
  void SetIdentity(const Identity& identity) { identity_ = identity; }
  const Identity& GetIdentity() const { return identity_; }

 private:
  // `segments` appended to the base address with one "/" before each.
  juce::String Address(const juce::StringArray& segments) const;
  // 0 for a 200 answer read whole, else the result code of what failed; a refused base fails before connecting.
  int Fetch(const juce::String& address, const std::vector<std::string>& headers, int timeoutMs,
            std::string& body);
  juce::String ProductWord() const;

  const juce::String base_url_;
  const int app_type_;
  const int platform_;
  std::unique_ptr<IHttpGetter> getter_;
  juce::String newer_app_download_url_;  // guarded by mutex_
  juce::CriticalSection mutex_;          // held for the whole of each request
  Identity identity_;
};

// `text` as one escaped path segment: letters, digits and , $ _ - . * ! ' ( ) stay, every other UTF-8 byte
// becomes %XX.
juce::String EscapePathSegment(const juce::String& text);

// The program's client: the base address and trusted certificates from `config`, singing editor on Linux.
std::unique_ptr<ZelbrookApiClient> MakeZelbrookApiClient(const Config& config);
