#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/services/news_information.h"

class Config;
class NewsList;

// One news item of the news panel: its read mark, title, release date, summary and link.
class NewsItemComponent : public juce::Component {
 public:
  NewsItemComponent(const NewsInformation& newsInformation, bool isRead, const juce::Font& listFont,
                    const juce::String& displayLanguage);

  // The texts in the display language, each styled for a juce::TextLayout.
  juce::AttributedString GetTitle() const;
  juce::AttributedString GetReleaseTime() const;
  juce::AttributedString GetSummary() const;

  const NewsInformation& GetNewsInformation() const { return news_information_; }
  const juce::Font& GetListFont() const { return list_font_; }
  bool IsRead() const { return is_read_; }

  void paint(juce::Graphics& g) override;
  void resized() override;
  void lookAndFeelChanged() override;
  void parentHierarchyChanged() override;

 private:
  // A link that opens its address through the program's web-page opener.
  class Link : public juce::HyperlinkButton {
   public:
    using juce::HyperlinkButton::HyperlinkButton;
    void clicked() override;
  };

  // The read-mark button's colours, from the look and feel in use.
  void ApplyColours();
  void UpdateReadMarkTooltip();
  void MarkReadByLink();

  const NewsInformation news_information_;
  bool is_read_;
  juce::ShapeButton unread_button_;
  Link link_;
  const juce::Font list_font_;
  const juce::String display_language_;
};

// The scrolled list of news items, stacked in list order.
class NewsContent : public juce::Component {
 public:
  explicit NewsContent(int minimumHeight);

  void AddItem(std::unique_ptr<NewsItemComponent> item);
  const std::vector<std::unique_ptr<NewsItemComponent>>& GetItems() const { return items_; }

  void paint(juce::Graphics& g) override;
  // Stacks the items at the content's width and takes their total height, at least the minimum.
  void resized() override;

 private:
  std::vector<std::unique_ptr<NewsItemComponent>> items_;
  const int minimum_height_;
};

// The "New Arrivals" panel: a title over the scrolled news items. On destruction it reports the ids of the
// items marked read, in list order, to its read-marks callback.
class NewsComponent : public juce::Component {
 public:
  // Height of the title above the list, unless given.
  static constexpr int kTitleHeight = 31;

  explicit NewsComponent(const juce::Font& listFont, int titleHeight = kTitleHeight);
  ~NewsComponent() override;

  void SetReadMarksCallback(std::function<void(juce::Array<int>)> callback) { on_read_marks_ = std::move(callback); }
  juce::Viewport& GetViewport() { return viewport_; }
  // The content shown, or null before one is set.
  NewsContent* GetContent() const;

  void paint(juce::Graphics& g) override;
  void resized() override;

 private:
  std::function<void(juce::Array<int>)> on_read_marks_;
  juce::Viewport viewport_;
  const juce::Font list_font_;
  const int title_height_;
};

// A news panel ready to show: the component, and where its call-out points and must fit, in the coordinates of
// the bar's parent.
struct NewsPanel {
  std::unique_ptr<NewsComponent> component;  // null when the bar has no parent
  juce::Rectangle<int> target;
  juce::Rectangle<int> area;
};

// The news panel of `list`, 400 wide and `height` high with a title `titleHeight` high over the scrolled items,
// marked with the read marks and in the display language of `config`. The items are narrowed by the scroll bar
// when they are taller than the list's area. `onReadMarks` receives the ids marked read when the panel closes.
std::unique_ptr<NewsComponent> MakeNewsComponent(const NewsList& list, const Config& config, const juce::Font& listFont,
                                                 int titleHeight, int height,
                                                 std::function<void(juce::Array<int>)> onReadMarks);

// Builds the panel for the news button at the right end of `bar`: the items of `list`, marked with the read
// marks and in the display language of `config`, 400 wide and as tall as the bar's parent below 40 pixels.
// `onReadMarks` receives the ids marked read when the panel closes.
NewsPanel BuildNewsPanel(const juce::Component& bar, const NewsList& list, const Config& config,
                         std::function<void(juce::Array<int>)> onReadMarks);

// Shows `panel` in a call-out inside `parent`, which deletes it when dismissed; returns at once.
void LaunchNewsPanel(NewsPanel panel, juce::Component& parent);
