#pragma once

#include <vector>

#include <juce_core/juce_core.h>

// One item of the maker's news feed.
class NewsInformation {
 public:
  // The item's texts in one language.
  class LocaleInfo {
   public:
    virtual ~LocaleInfo() = default;
    LocaleInfo() = default;
    LocaleInfo(const LocaleInfo&) = default;
    LocaleInfo& operator=(const LocaleInfo&) = default;

    juce::String title;
    juce::String summary;
    juce::String language;  // a language code
  };

  virtual ~NewsInformation() = default;
  NewsInformation() = default;
  NewsInformation(const NewsInformation&) = default;
  NewsInformation& operator=(const NewsInformation&) = default;

  // One element of the news answer. A member that is missing or of another type leaves its field at the
  // default; so does an id beyond 32 bits, a time that is not ISO 8601 and an address that is not absolute
  // http or https.
  static NewsInformation FromJson(const juce::var& item);

  int id = -1;
  std::vector<LocaleInfo> locale_infos;  // in the order of the feed
  juce::String url;
  juce::Time released_at;
  juce::Time new_arrivals_period;
  juce::String hidden_after_this_version;  // empty: shown to every version
};

// The items of a news answer in order; none when its root is not an array.
std::vector<NewsInformation> ReadNewsItems(const juce::var& answer);

// Whether `item` is meant for `appVersion`: it names no version to hide from, or one newer than `appVersion`.
bool IsShownInVersion(const NewsInformation& item, const juce::String& appVersion);
