/*
 * Follows read marks between the news list, the settings file and the unread dot, and checks the
 * fetch that fills the list. HasUnreadNews compares list and read ids, UpdateUnreadMark shows the
 * outcome on the button, and the function from MakeReadMarksSaver stores new ids and then
 * refreshes the button. The settings live in a temporary folder and the news comes from a loopback
 * server.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/services/application_version.h"
#include "app/services/config.h"
#include "app/services/news_info_button.h"
#include "app/services/news_list.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_temp_dir.h"

namespace {

NewsList ListOf(std::initializer_list<int> ids) {
  NewsList list;
  for (int id : ids) {
    NewsInformation item;
    item.id = id;
    list.items_.push_back(item);
  }
  return list;
}

juce::Array<int> IdsOf(std::initializer_list<int> ids) { return juce::Array<int>(ids); }

// What the settings file holds under the read marks, as written.
juce::String StoredReadMarks(const Config& config) {
  // Parses the file itself instead of asking config, so it shows what was really written. True
  // prints the array on one line, as in "[3, 1]".
  return juce::JSON::toString(juce::JSON::parse(config.GetConfigFile())["already_read_news_list"], true);
}

// A stand-in for the bar that owns the list and the button the read marks update.
struct NewsOwner : juce::Component {
  NewsList list = ListOf({1, 3});
  NewsInfoButton button;
};

struct ReadMarks : ::testing::Test {
  dwtest::TempDir dir;
  Config config{juce::File(dir.File("settings")), juce::File(dir.File("old"))};
};

TEST_F(ReadMarks, MarkIsOnWhileAnItemIsNotRead) {
  struct Case {
    const char* name;
    NewsList list;
    juce::Array<int> read;
    bool unread;
  };
  const Case cases[] = {
      {"one item, empty read list", ListOf({7}), {}, true},
      {"no items", ListOf({}), IdsOf({1}), false},
      {"every id read, in another order", ListOf({1, 2}), IdsOf({2, 1}), false},
      {"one of two read", ListOf({1, 2}), IdsOf({1}), true},
      {"only ids of other items read", ListOf({4}), IdsOf({5, 6}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasUnreadNews(c.list, c.read), c.unread);
    config.SetAlreadyReadNewsList(c.read);
    NewsInfoButton button;
    // Set to the opposite first, so the check passes just when UpdateUnreadMark changes it.
    button.SetUnread(!c.unread);
    UpdateUnreadMark(button, c.list, config);
    EXPECT_EQ(button.IsUnread(), c.unread);
  }
}

TEST_F(ReadMarks, SavingWritesExactlyTheGivenIdsAndUpdatesTheMark) {
  NewsOwner owner;
  config.SetAlreadyReadNewsList(IdsOf({9, 1}));  // 9 has left the feed
  UpdateUnreadMark(owner.button, owner.list, config);
  ASSERT_TRUE(owner.button.IsUnread());

  // The list holds 1 and 3. Saving replaces the stored ids rather than adding to them, so 9
  // disappears and the given order 3, 1 is kept.
  const auto save = MakeReadMarksSaver(owner, owner.list, owner.button, config);
  save(IdsOf({3, 1}));
  EXPECT_EQ(StoredReadMarks(config), "[3, 1]");
  EXPECT_EQ(config.GetAlreadyReadNewsList(), IdsOf({3, 1}));
  EXPECT_FALSE(owner.button.IsUnread());

  // An empty array is a real value: it clears the stored marks and turns the dot on again.
  save(IdsOf({}));
  EXPECT_EQ(StoredReadMarks(config), "[]");
  EXPECT_TRUE(owner.button.IsUnread());
}

TEST_F(ReadMarks, SavingAfterTheOwnerIsGoneDoesNothing) {
  config.SetAlreadyReadNewsList(IdsOf({1}));
  auto owner = std::make_unique<NewsOwner>();
  const auto save = MakeReadMarksSaver(*owner, owner->list, owner->button, config);
  // The saver outlives the component, list and button it was made with, so it has to notice that
  // and leave the settings as they are.
  owner.reset();
  save(IdsOf({3}));
  EXPECT_EQ(config.GetAlreadyReadNewsList(), IdsOf({1}));
}

TEST_F(ReadMarks, FetchKeepsTheItemsForThisVersionAndEmptiesOnFailure) {
  dwtest::LoopbackHttpServer server;
  // The folder may not exist yet, and the settings file is written into it directly. Since config
  // was built earlier, the server address has to be read after this point.
  config.GetConfigFile().getParentDirectory().createDirectory();
  ASSERT_TRUE(
      config.GetConfigFile().replaceWithText(R"({"server_url": ")" + juce::String(server.Url("/api")) + R"("})"));
  server.Answer(dwtest::MakeAnswer(200, R"([{"id": 4}, {"id": 5, "hidden_after_this_version": "1.12.2.1"},
                                           {"id": 6, "hidden_after_this_version": "1.12.3"}])"));
  NewsList list;
  FetchNewsList(list, config, APPLICATION_VERSION);
  ASSERT_EQ(list.items_.size(), 2u);
  EXPECT_EQ(list.items_[0].id, 4);
  EXPECT_EQ(list.items_[1].id, 6);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/api/news/");

  // The list still holds two items from the first fetch, so a failed one must empty it instead of
  // leaving old news.
  server.AnswerStatus(404);
  FetchNewsList(list, config, APPLICATION_VERSION);
  EXPECT_TRUE(list.items_.empty());
}

}  // namespace
