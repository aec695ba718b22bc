/*
 * Builds the news panel without a visible desktop, then paints, measures and clicks its real
 * components. PanelHost supplies the window, the bar, the list and the settings, and Build turns
 * them into a NewsPanel: the component together with the target and area for its call-out. Read
 * marks flow from the settings into the items, are changed there by the mark button or the link,
 * and return through the callback when the component is destroyed. Tests that check this callback
 * therefore reset or dismiss the panel first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "app/services/news_component.h"
#include "app/services/news_info_button.h"
#include "app/services/news_list.h"
#include "app/services/web_page.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_temp_dir.h"

namespace {

NewsInformation::LocaleInfo Texts(const char* language, const char* title, const char* summary = "") {
  NewsInformation::LocaleInfo info;
  info.language = language;
  info.title = title;
  info.summary = summary;
  return info;
}

NewsInformation NewsItem(int id, std::vector<NewsInformation::LocaleInfo> texts = {}, const char* url = "") {
  NewsInformation item;
  item.id = id;
  item.locale_infos = std::move(texts);
  item.url = url;
  // Months count from zero in juce::Time, so 2 is March. The last argument selects local time,
  // which keeps the printed day at 1 Mar in any time zone.
  item.released_at = juce::Time(2024, 2, 1, 12, 0, 0, 0, true);
  return item;
}

const juce::Font& ListFont() {
  static const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
  return font;
}

// Searches direct children, not deeper ones, and returns the first match or null. Check the result
// before using it.
template <typename Child>
Child* FirstChildOf(juce::Component& parent) {
  for (juce::Component* child : parent.getChildren())
    if (auto* found = dynamic_cast<Child*>(child)) return found;
  return nullptr;
}

// Records the addresses the program asks to open, in place of the browser.
struct RecordedWebPages {
  // The opener captures this, so the object must stay where it was built. The previous opener is
  // kept and put back by the destructor, which stops later tests from recording here.
  RecordedWebPages() {
    previous = SetWebPageOpener([this](const juce::URL& url) { opened.add(url.toString(false)); });
  }
  ~RecordedWebPages() { SetWebPageOpener(previous); }
  juce::StringArray opened;
  std::function<void(const juce::URL&)> previous;
};

// A window of the given size with the bar across its top, as the standalone lays them out.
struct PanelHost : ::testing::Test {
  // Declared first because config takes its paths from it.
  dwtest::TempDir dir;
  Config config{juce::File(dir.File("settings")), juce::File(dir.File("old"))};
  // Declared before window, which uses it, so it is destroyed later.
  LookAndFeel_DW look;
  juce::Component window;
  juce::Component bar;
  NewsList list;

  PanelHost() {
    window.setLookAndFeel(&look);
    window.addAndMakeVisible(bar);
    Resize(800, 600);
    config.SetDisplayLanguage("en");
  }
  ~PanelHost() override { window.setLookAndFeel(nullptr); }

  // The bar is 40 high but never higher than the window: a window of 30 gets a bar of 30.
  void Resize(int width, int height) {
    window.setSize(width, height);
    bar.setBounds(0, 0, width, juce::jmin(height, 40));
  }

  // The returned NewsPanel still owns the component, because addAndMakeVisible does not take
  // ownership. Keep the result for as long as the component is used; dropping it also fires
  // onReadMarks.
  NewsPanel Build(std::function<void(juce::Array<int>)> onReadMarks = {}) {
    NewsPanel panel = BuildNewsPanel(bar, list, config, std::move(onReadMarks));
    if (panel.component != nullptr) window.addAndMakeVisible(*panel.component);  // to take the look and feel
    return panel;
  }
};

TEST(NewsInfoButton, DrawsTheUnreadDotOverTheIcon) {
  struct Case {
    int width, height;
    int diameter;
  };
  // The dot's diameter is a quarter of the shorter side: 64 x 32 gives 8 and 20 x 44 gives 5.
  for (const Case& c : {Case{40, 40, 10}, Case{64, 32, 8}, Case{20, 44, 5}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    NewsInfoButton button;
    button.setSize(c.width, c.height);
    EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(7.0f, 7.0f, c.width - 14.0f, c.height - 14.0f));
    // The dot starts 2 pixels in from the top left. With a diameter of 10 its middle is at 7, and
    // the probes at 13 lie just outside it.
    const int middle = 2 + c.diameter / 2;
    const juce::uint32 red = 0xFFFF0000;
    // Painted once before the mark is set, to show that the red comes from the dot and not from
    // the icon.
    EXPECT_NE(PaintedImage(button).getPixelAt(middle, middle).getARGB(), red);
    button.SetUnread(true);
    const juce::Image painted = PaintedImage(button);
    EXPECT_EQ(painted.getPixelAt(middle, middle).getARGB(), red);
    EXPECT_NE(painted.getPixelAt(2 + c.diameter + 1, middle).getARGB(), red);
    EXPECT_NE(painted.getPixelAt(middle, 2 + c.diameter + 1).getARGB(), red);
  }
  NewsInfoButton small;
  small.setSize(10, 6);
  // 10 - 14 and 6 - 14 would be negative, so the size has to stop at zero.
  EXPECT_EQ(small.getImageBounds(), juce::Rectangle<float>(7.0f, 7.0f, 0.0f, 0.0f));
  EXPECT_EQ(small.getName(), "NewsInfoButton");
  EXPECT_EQ(small.getTooltip(), "New Arrivals");
  EXPECT_FALSE(small.IsUnread());
}

TEST(NewsItemComponent, ChoosesTheTextsOfTheDisplayLanguage) {
  struct Case {
    const char* name;
    std::vector<NewsInformation::LocaleInfo> texts;
    const char* language;
    const char* title;
    const char* summary;
  };
  // A text is chosen by the first two letters of its language, ignoring case, so "EN_us" serves
  // "en". Without a match the first entry is used, whatever its language, and with no entries both
  // texts stay empty.
  const Case cases[] = {
      {"en among ja and en",
       {Texts("ja", "Oshirase", "Naiyou"), Texts("en", "Notice", "Body")},
       "en",
       "Notice",
       "Body"},
      {"no entry in fr",
       {Texts("ja", "Oshirase", "Naiyou"), Texts("en", "Notice", "Body")},
       "fr",
       "Oshirase",
       "Naiyou"},
      {"only the first two letters, ignoring case", {Texts("ja", "J"), Texts("EN_us", "E")}, "en", "E", ""},
      {"the only entry", {Texts("ja", "Oshirase")}, "en", "Oshirase", ""},
      {"no entries", {}, "en", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NewsItemComponent item(NewsItem(1, c.texts), false, ListFont(), c.language);
    EXPECT_EQ(item.GetTitle().getText(), c.title);
    EXPECT_EQ(item.GetSummary().getText(), c.summary);
  }
  const NewsItemComponent item(NewsItem(1, {Texts("en", "T", "S")}), false, ListFont(), "en");
  // One attribute means that the whole title has a single font, so checking attribute 0 covers all
  // of it.
  ASSERT_EQ(item.GetTitle().getNumAttributes(), 1);
  EXPECT_TRUE(item.GetTitle().getAttribute(0).font.isBold());
  EXPECT_FALSE(item.GetSummary().getAttribute(0).font.isBold());
  EXPECT_EQ(item.GetReleaseTime().getText(), "1 Mar 2024");
  EXPECT_EQ(item.GetReleaseTime().getAttribute(0).font.getHeight(), 13.0f);

  NewsInformation late = NewsItem(1);
  // Month 11 is December. One minute before midnight, a shift to another time zone could easily
  // show the wrong day or year.
  late.released_at = juce::Time(2023, 11, 31, 23, 59, 0, 0, true);
  EXPECT_EQ(NewsItemComponent(late, false, ListFont(), "en").GetReleaseTime().getText(), "31 Dec 2023");
}

TEST_F(PanelHost, PlacesTheCallOutInTheRightHandColumnUnderTheBar) {
  struct Case {
    int width, height;
    juce::Rectangle<int> target, area;
  };
  // The target is the 40 pixel square at the bar's right end: 800 - 40 = 760. The area is the
  // right-hand 400 pixels below the bar, or the full width of a narrower window. At 30 x 30 there
  // is no room under the bar, so the height is 0 instead of negative.
  const Case cases[] = {
      {800, 600, {760, 0, 40, 40}, {400, 40, 400, 560}},
      {300, 500, {260, 0, 40, 40}, {0, 40, 300, 460}},
      {30, 30, {0, 0, 30, 30}, {0, 40, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Resize(c.width, c.height);
    const NewsPanel panel = Build();
    ASSERT_NE(panel.component, nullptr);
    EXPECT_EQ(panel.target, c.target);
    EXPECT_EQ(panel.area, c.area);
    // The panel keeps its width of 400 even where the area is narrower. The list starts 31 below
    // its top, so a window of 600 leaves 600 - 40 - 31 = 529 for it.
    EXPECT_EQ(panel.component->getBounds().withZeroOrigin(), juce::Rectangle<int>(400, juce::jmax(c.height - 40, 0)));
    EXPECT_EQ(panel.component->GetViewport().getBounds(),
              juce::Rectangle<int>(0, 31, 400, juce::jmax(c.height - 71, 0)));
  }
  // A bar without a parent has no window to place the panel in, so the component must come back
  // null.
  juce::Component loose;
  EXPECT_EQ(BuildNewsPanel(loose, list, config, {}).component, nullptr);
}

TEST_F(PanelHost, StacksItemsAndFillsTheHeight) {
  list.items_ = {NewsItem(1), NewsItem(2, {Texts("en", "Title", "A summary")}), NewsItem(3)};
  const NewsPanel panel = Build();
  const NewsContent& content = *panel.component->GetContent();
  ASSERT_EQ(content.GetItems().size(), 3u);
  EXPECT_EQ(content.getWidth(), 400);
  // The items do not fill 529 pixels, so the content is stretched to the height of the view.
  EXPECT_EQ(content.getHeight(), 600 - 40 - 31);
  int y = 0;
  for (const auto& item : content.GetItems()) {
    // Each item starts where the one before it ends, with no gap or overlap.
    EXPECT_EQ(item->getBounds(), juce::Rectangle<int>(0, y, 400, item->getHeight()));
    y += item->getHeight();
  }
  EXPECT_EQ(content.GetItems()[0]->getHeight(), 100);  // empty texts: the minimum
  EXPECT_EQ(content.GetItems()[2]->getHeight(), 100);

  // Long summaries make the list taller than the panel: it scrolls, narrower by the scroll bar.
  const juce::String longText = juce::String::repeatedString("a long summary line ", 40);
  list.items_.clear();
  for (int id = 0; id < 6; ++id) list.items_.push_back(NewsItem(id, {Texts("en", "Title", longText.toRawUTF8())}));
  const NewsPanel scrolled = Build();
  const NewsContent& tall = *scrolled.component->GetContent();
  EXPECT_EQ(tall.getWidth(), 400 - scrolled.component->GetViewport().getScrollBarThickness());
  EXPECT_GT(tall.getHeight(), 600 - 40 - 31);
  EXPECT_GT(tall.GetItems()[0]->getHeight(), 100);
  // Once the items are taller than the view, the content ends exactly at the last one, with no
  // space to scroll into below it.
  EXPECT_EQ(tall.getHeight(), tall.GetItems().back()->getBottom());
}

TEST_F(PanelHost, EmptyListSaysThereIsNothingNew) {
  const NewsPanel panel = Build();
  NewsContent& content = *panel.component->GetContent();
  EXPECT_TRUE(content.GetItems().empty());
  EXPECT_EQ(content.getNumChildComponents(), 0);
  const juce::Image image = PaintedImage(content);
  // Any pixel that differs from this colour is counted as text.
  const juce::Colour background = look.findColour(15);
  int textPixels = 0, textRows = 0;
  for (int y = 0; y < image.getHeight(); ++y) {
    bool row = false;
    for (int x = 0; x < image.getWidth(); ++x)
      if (image.getPixelAt(x, y) != background) {
        ++textPixels;
        row = true;
      }
    // Counts just the rows with text more than 12 pixels from the middle, so zero means a single
    // line around the centre.
    if (row && std::abs(y - image.getHeight() / 2) > 12) ++textRows;
  }
  EXPECT_GT(textPixels, 0);
  EXPECT_EQ(textRows, 0);  // one centred line
}

TEST_F(PanelHost, ReadMarkButtonFlipsTheItem) {
  list.items_ = {NewsItem(1), NewsItem(2)};
  // One item starts read and the other unread, so the loop checks the flip in both directions.
  config.SetAlreadyReadNewsList({2});
  const NewsPanel panel = Build();
  for (const auto& item : panel.component->GetContent()->GetItems()) {
    const bool wasRead = item->GetNewsInformation().id == 2;
    SCOPED_TRACE(wasRead ? "read" : "unread");
    auto* mark = FirstChildOf<juce::ShapeButton>(*item);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getName(), "UnreadButton");
    EXPECT_EQ(mark->getBounds(), juce::Rectangle<int>(10, 10, 15, 15));
    EXPECT_EQ(item->IsRead(), wasRead);
    // The button is on while the item is unread, the reverse of IsRead.
    EXPECT_EQ(mark->getToggleState(), !wasRead);
    EXPECT_EQ(mark->getTooltip(), wasRead ? "Mark as unread" : "Mark as read");
    // Taken at the left edge, clear of the mark button, which covers 10 to 25 in both directions.
    // It holds the tint before the click, which for the second item is the read one.
    const juce::Colour unreadTint = PaintedImage(*item).getPixelAt(5, 50);
    dwtest::Click(*mark);
    EXPECT_EQ(item->IsRead(), !wasRead);
    EXPECT_EQ(mark->getToggleState(), wasRead);
    EXPECT_EQ(mark->getTooltip(), wasRead ? "Mark as read" : "Mark as unread");
    EXPECT_NE(PaintedImage(*item).getPixelAt(5, 50), unreadTint);
  }
}

TEST_F(PanelHost, FollowingALinkMarksTheItemRead) {
  RecordedWebPages pages;
  list.items_ = {NewsItem(1, {Texts("en", "T", "S")}, "https://news.example/1")};
  juce::Array<int> reported;
  NewsPanel panel = Build([&](juce::Array<int> ids) { reported = ids; });
  NewsItemComponent& item = *panel.component->GetContent()->GetItems()[0];
  auto* link = FirstChildOf<juce::HyperlinkButton>(item);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->getButtonText(), "https://news.example/1");
  // The link line sits at the bottom of the item's box.
  EXPECT_EQ(link->getBounds(), juce::Rectangle<int>(45, item.getHeight() - 20 - 21, 335, 21));
  dwtest::Click(*link);
  EXPECT_EQ(pages.opened, juce::StringArray("https://news.example/1"));
  EXPECT_TRUE(item.IsRead());
  // The mark button was not clicked here, so its state and tooltip must follow the item.
  auto* mark = FirstChildOf<juce::ShapeButton>(item);
  EXPECT_FALSE(mark->getToggleState());
  EXPECT_EQ(mark->getTooltip(), "Mark as unread");
  // Destroying the component is what reports the ids. The reference item dangles from here on.
  panel.component.reset();
  EXPECT_EQ(reported, juce::Array<int>({1}));
}

TEST_F(PanelHost, ClosingReportsTheReadIdsOnceInListOrder) {
  struct Case {
    const char* name;
    juce::Array<int> stored;
    juce::Array<int> reported;
  };
  // The ids 7, 5 and 99 are stored, but 5 and 7 are reported: the order is the list's, and 99 is
  // dropped because no item has it. With nothing read, the callback still comes once, with an
  // empty array.
  const Case cases[] = {
      {"some read", {7, 5, 99}, {5, 7}},
      {"none read", {}, {}},
  };
  list.items_ = {NewsItem(5), NewsItem(6), NewsItem(7)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.SetAlreadyReadNewsList(c.stored);
    // Declared before panel, whose callback writes to it while the component is being destroyed.
    std::vector<juce::Array<int>> calls;
    NewsPanel panel = Build([&](juce::Array<int> ids) { calls.push_back(ids); });
    EXPECT_TRUE(calls.empty());
    panel.component.reset();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.reported);
  }
}

TEST_F(PanelHost, LaunchedCallOutHoldsThePanelUntilDismissed) {
  list.items_ = {NewsItem(5)};
  config.SetAlreadyReadNewsList({5});
  std::vector<juce::Array<int>> calls;
  Resize(1000, 500);
  // Calls BuildNewsPanel directly, because Build would put the component into the window, and here
  // the call-out has to take it.
  NewsPanel panel = BuildNewsPanel(bar, list, config, [&](juce::Array<int> ids) { calls.push_back(ids); });
  // Copied now, since the panel is moved away on the next line.
  const juce::Rectangle<int> area = panel.area;
  LaunchNewsPanel(std::move(panel), window);
  auto* box = FirstChildOf<juce::CallOutBox>(window);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(area.contains(box->getBounds()));
  EXPECT_NE(FirstChildOf<NewsComponent>(*box), nullptr);
  box->dismiss();
  // Dismissing takes effect through the message queue, so messages must run until the callback has
  // arrived. The box pointer must not be used after this.
  dwtest::DispatchMessagesUntil([&] { return !calls.empty(); });
  EXPECT_EQ(FirstChildOf<juce::CallOutBox>(window), nullptr);
  EXPECT_EQ(calls, std::vector<juce::Array<int>>{juce::Array<int>({5})});
}

}  // namespace
