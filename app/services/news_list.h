#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "app/services/news_information.h"

class Config;
class NewsInfoButton;

// The news items fetched for this run, in the feed's order.
class NewsList {
 public:
  virtual ~NewsList() = default;

  std::vector<NewsInformation> items_;
};

// Replaces `list`'s items by the feed of the web service that `config` names, asked for with its credential and
// kept for `appVersion`; none when there is no service or the request fails. Blocks until the request ends.
void FetchNewsList(NewsList& list, const Config& config, const juce::String& appVersion);

// Whether `list` holds an item whose id is not in `readIds`.
bool HasUnreadNews(const NewsList& list, const juce::Array<int>& readIds);

// Sets `button`'s dot from `list` and the read marks stored in `config`.
void UpdateUnreadMark(NewsInfoButton& button, const NewsList& list, const Config& config);

// What the news panel calls with the ids marked read when it closes: while `owner` exists, stores exactly those
// ids as the read marks in `config` and updates `button`'s dot. `owner` holds `list` and `button`; once it is
// gone the call does nothing.
std::function<void(juce::Array<int>)> MakeReadMarksSaver(juce::Component& owner, const NewsList& list,
                                                         NewsInfoButton& button, Config& config);
