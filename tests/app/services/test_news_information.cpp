/*
 * Feeds literal JSON to NewsInformation::FromJson and ReadNewsItems, and checks what unusable
 * values turn into: an id of -1, an empty text, a time of 0. A bad field spoils that field and not
 * the whole item. IsShownInVersion is tested separately, on items made by hand.
 */
#include <gtest/gtest.h>

#include "app/services/news_information.h"

namespace {

juce::var Json(const char* text) { return juce::JSON::parse(juce::String::fromUTF8(text)); }

TEST(NewsInformation, IdsMustBe32BitIntegers) {
  struct Case {
    const char* item;
    int id;
  };
  // -1 stands for an id that could not be read. 4294967296 is 2 to the 32nd and must not wrap
  // round to 0, while 2147483647 is the largest value that fits.
  const Case cases[] = {
      {R"({"id": 7})", 7},           {R"({"id": -3})", -3},        {R"({})", -1},
      {R"({"id": 1.5})", -1},        {R"({"id": 4294967296})", -1}, {R"({"id": "7"})", -1},
      {R"({"id": 2147483647})", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(NewsInformation::FromJson(Json(c.item)).id, c.id) << c.item;
}

TEST(NewsInformation, TextsNeedALanguageObjectWithAName) {
  // Five entries go in and three come out. The first two are dropped for lack of a language object
  // with a name. A name of the wrong type, such as 5, keeps its entry but leaves the language
  // empty, and a numeric title becomes an empty one.
  const NewsInformation news = NewsInformation::FromJson(Json(R"({"newsinformations": [
      {"title": "skipped", "language": "ja"},
      {"title": "no name", "language": {"code": "ja"}},
      {"summary_gui": "kept without title", "language": {"name": "en"}},
      {"title": 3, "summary_gui": "numeric title", "language": {"name": 5}},
      {"title": "Hello", "summary_gui": "Sum", "language": {"name": "ja-JP"}}]})"));
  ASSERT_EQ(news.locale_infos.size(), 3u);
  EXPECT_EQ(news.locale_infos[0].title, "");
  EXPECT_EQ(news.locale_infos[0].summary, "kept without title");
  EXPECT_EQ(news.locale_infos[0].language, "en");
  EXPECT_EQ(news.locale_infos[1].title, "");
  EXPECT_EQ(news.locale_infos[1].language, "");
  EXPECT_EQ(news.locale_infos[2].title, "Hello");
  EXPECT_EQ(news.locale_infos[2].summary, "Sum");
  EXPECT_EQ(news.locale_infos[2].language, "ja-JP");
}

TEST(NewsInformation, TimesAndAddressesAreTakenOnlyWhenTheyRead) {
  struct Case {
    const char* item;
    juce::int64 released_ms;
    const char* url;
  };
  // 12:00 at +09:00 is 03:00 UTC, or 1709262000 seconds. The same number given as an integer is
  // refused, because the time has to be a text.
  const Case cases[] = {
      {R"({"released_at": "2024-03-01T12:00:00+09:00", "url": "https://example.com/news/1"})", 1709262000000,
       "https://example.com/news/1"},
      {R"({"released_at": "yesterday", "url": "/news/1"})", 0, ""},
      {R"j({"released_at": 1709262000, "url": "javascript:alert(1)"})j", 0, ""},
      {R"({"url": 5})", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const NewsInformation news = NewsInformation::FromJson(Json(c.item));
    EXPECT_EQ(news.released_at.toMilliseconds(), c.released_ms);
    EXPECT_EQ(news.url, c.url);
    EXPECT_EQ(news.new_arrivals_period.toMilliseconds(), 0);
  }
}

TEST(NewsInformation, OnlyAnArrayAnswerGivesItems) {
  EXPECT_TRUE(ReadNewsItems(Json(R"({"id": 1})")).empty());
  EXPECT_TRUE(ReadNewsItems(juce::var()).empty());
  // The 5 is no object, yet it keeps its place with id -1, so the item count matches the array.
  const auto items = ReadNewsItems(Json(R"([{"id": 1}, 5, {"id": 2}])"));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 1);
  EXPECT_EQ(items[1].id, -1);
  EXPECT_EQ(items[2].id, 2);
}

TEST(NewsInformation, ItemsAreShownToVersionsOlderThanTheirHiddenVersion) {
  struct Case {
    const char* hidden;
    bool shown;
  };
  const Case cases[] = {
      {"", true}, {"1.12.3", true}, {"1.13", true}, {"1.12.2.1", false}, {"1.12", false}, {"1.12.1", false},
      {"abc", false},
  };
  for (const Case& c : cases) {
    NewsInformation item;
    item.hidden_after_this_version = c.hidden;
    EXPECT_EQ(IsShownInVersion(item, "1.12.2.1"), c.shown) << c.hidden;
  }
}

}  // namespace
