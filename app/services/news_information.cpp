#include "app/services/news_information.h"

#include <limits>

#include "app/document/common_utilities.h"
#include "app/services/config.h"

namespace {

// The member `name` of `object` when it is a string, else empty.
juce::String StringMember(const juce::var& object, const char* name) {
  const juce::var& value = object[name];
  return value.isString() ? value.toString() : juce::String();
}

// Zero (the epoch) unless `text` reads as an ISO 8601 date and time.
juce::Time TimeMember(const juce::var& object, const char* name) {
  const juce::String text = StringMember(object, name);
  return text.isEmpty() ? juce::Time() : juce::Time::fromISO8601(text);
}

int IdMember(const juce::var& object) {
  const juce::var& value = object["id"];
  if (value.isInt()) return static_cast<int>(value);
  if (value.isInt64()) {
    const juce::int64 id = static_cast<juce::int64>(value);
    if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) return static_cast<int>(id);
  }
  return -1;
}

}  // namespace

NewsInformation NewsInformation::FromJson(const juce::var& item) {
  NewsInformation news;
  if (!item.isObject()) return news;
  news.id = IdMember(item);
  if (const juce::Array<juce::var>* texts = item["newsinformations"].getArray()) {
    for (const juce::var& text : *texts) {
      const juce::var& language = text["language"];
      if (!language.isObject() || !language.hasProperty("name")) continue;
      LocaleInfo info;
      info.title = StringMember(text, "title");
      info.summary = StringMember(text, "summary_gui");
      info.language = StringMember(language, "name");
      news.locale_infos.push_back(info);
    }
  }
  news.url = WebAddressOrEmpty(StringMember(item, "url"));
  news.released_at = TimeMember(item, "released_at");
  news.new_arrivals_period = TimeMember(item, "new_arrivals_period");
  news.hidden_after_this_version = StringMember(item, "hidden_after_this_version");
  return news;
}

std::vector<NewsInformation> ReadNewsItems(const juce::var& answer) {
  std::vector<NewsInformation> items;
  if (const juce::Array<juce::var>* elements = answer.getArray()) {
    for (const juce::var& element : *elements) items.push_back(NewsInformation::FromJson(element));
  }
  return items;
}

bool IsShownInVersion(const NewsInformation& item, const juce::String& appVersion) {
  return item.hidden_after_this_version.isEmpty() ||
         CommonUtilities::CompareVersionNumber(item.hidden_after_this_version, appVersion) == 1;
}
