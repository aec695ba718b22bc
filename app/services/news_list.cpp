#include "app/services/news_list.h"

#include "app/services/config.h"
#include "app/services/news_info_button.h"
#include "app/services/zelbrook_api_client.h"

void FetchNewsList(NewsList& list, const Config& config, const juce::String& appVersion) {
  list.items_.clear();
  list.items_ = MakeZelbrookApiClient(config)->GetNews(config.GetNewsCredential(), appVersion);
}

bool HasUnreadNews(const NewsList& list, const juce::Array<int>& readIds) {
  for (const NewsInformation& item : list.items_)
    if (!readIds.contains(item.id)) return true;
  return false;
}

void UpdateUnreadMark(NewsInfoButton& button, const NewsList& list, const Config& config) {
  button.SetUnread(HasUnreadNews(list, config.GetAlreadyReadNewsList()));
}

std::function<void(juce::Array<int>)> MakeReadMarksSaver(juce::Component& owner, const NewsList& list,
                                                         NewsInfoButton& button, Config& config) {
  return [safeOwner = juce::Component::SafePointer<juce::Component>(&owner), &list, &button,
          &config](juce::Array<int> readIds) {
    if (safeOwner == nullptr) return;
    config.SetAlreadyReadNewsList(readIds);
    UpdateUnreadMark(button, list, config);
  };
}
