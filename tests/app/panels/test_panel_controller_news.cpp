// The news button's list: fetched with the controller from a loopback service, its unread mark, the call-out
// list and the read marks it saves.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/editor/painted_image.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_settings_file.h"
#include "tests/support/dw_snapshot.h"

namespace {

// Three items; the second is hidden from this version and later ones.
const char* const kThreeItems = R"([
  {"id": 1, "released_at": "2024-03-01T12:00:00Z", "url": "https://news.example/1",
   "newsinformations": [{"title": "Version 1.13 is out", "summary_gui": "Faster synthesis and two new voices.",
                         "language": {"name": "en"}}]},
  {"id": 2, "hidden_after_this_version": "1.12.2.1",
   "newsinformations": [{"title": "Version 1.12.2.1 is out", "summary_gui": "Old news.",
                         "language": {"name": "en"}}]},
  {"id": 3, "released_at": "2024-02-10T12:00:00Z", "url": "https://news.example/3",
   "newsinformations": [{"title": "Spring sale", "summary_gui": "Voices at half price until April.",
                         "language": {"name": "en"}}]}])";

// Settings are global to the process, so they are reset around each test. Otherwise read marks or
// a server address from one test would decide what the next one fetches and marks.
class PanelControllerNews : public dwtest::PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    dwtest::ResetSettingsFile();
  }
  void TearDown() override {
    // The fixture comes down first, so that anything written to the settings on the way is wiped
    // as well.
    PanelControllerTest::TearDown();
    dwtest::ResetSettingsFile();
  }

  // The settings point the news request at `url`, with `readIds` marked read.
  static void UseNewsService(const std::string& url, const juce::Array<int>& readIds = {}) {
    // Both settings have to be in place before Make, because the controller fetches the news while
    // it is being constructed.
    dwtest::StoreSetting("server_url", juce::String(url));
    Config::GetInstance().SetAlreadyReadNewsList(readIds);
  }

  // The controller, built while `server` answers the news request with the three items.
  PanelController& MakeWithNews(dwtest::LoopbackHttpServer& server, const juce::Array<int>& readIds = {}) {
    UseNewsService(server.Url("/api"), readIds);
    // The answer is queued before the controller exists, for the same reason.
    server.Answer(dwtest::MakeAnswer(200, kThreeItems));
    return Make();
  }

  static std::vector<int> Ids(const NewsList& list) {
    std::vector<int> ids;
    for (const NewsInformation& item : list.items_) ids.push_back(item.id);
    return ids;
  }

  // Null means either that no child has this name or that the child is not a button, so callers
  // check the result before clicking.
  static juce::Button* UnreadButton(NewsItemComponent& item) {
    for (juce::Component* child : item.getChildren())
      if (child->getName() == "UnreadButton") return dynamic_cast<juce::Button*>(child);
    return nullptr;
  }
};

TEST_F(PanelControllerNews, ConstructionFetchesTheItemsForThisVersion) {
  dwtest::LoopbackHttpServer server;
  PanelController& controller = MakeWithNews(server);
  EXPECT_EQ(Ids(controller.news_list_), std::vector<int>({1, 3}));
  ASSERT_NE(controller.news_button_, nullptr);
  // No id was stored as read, so both items count as unread.
  EXPECT_TRUE(controller.news_button_->IsUnread());

  ASSERT_EQ(server.Requests().size(), 1u);
  const dwtest::RecordedHttpRequest request = server.Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/api/news/");
  // The credential is taken from the configuration, so the test checks how the header is encoded
  // and not a fixed value.
  const std::string credential = Config::GetInstance().GetNewsCredential().toStdString();
  // The headers are compared as whole strings, spacing included: there is a space after the colon
  // of Authorization and none in the other two.
  const std::vector<std::string> expected = {
      "Authorization: Basic " + juce::Base64::toBase64(credential.data(), credential.size()).toStdString(),
      "Content-Type:application/json", "DW-EngineType:DWSinger"};
  for (const std::string& header : expected)
    EXPECT_NE(std::find(request.headers.begin(), request.headers.end(), header), request.headers.end()) << header;
}

TEST_F(PanelControllerNews, MarkIsOffWhenEveryItemIsRead) {
  dwtest::LoopbackHttpServer server;
  // The ids are given in reverse order, so the mark has to depend on which ids are stored and not
  // on their order.
  PanelController& controller = MakeWithNews(server, {3, 1});
  EXPECT_EQ(controller.news_list_.items_.size(), 2u);
  EXPECT_FALSE(controller.news_button_->IsUnread());
}

TEST_F(PanelControllerNews, FailedFetchLeavesAnEmptyListAndTheEditorUp) {
  struct Case {
    const char* name;
    int status;  // 0: nothing listens
  };
  const Case cases[] = {{"no server", 0}, {"not found", 404}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::LoopbackHttpServer server;
    if (c.status == 0) {
      UseNewsService("http://127.0.0.1:" + std::to_string(dwtest::ClosedLoopbackPort()) + "/api");
    } else {
      UseNewsService(server.Url("/api"));
      // The 404 answer carries the same valid items as a successful one. An empty list therefore
      // shows that the status decides, not the body.
      server.Answer(dwtest::MakeAnswer(c.status, kThreeItems));
    }
    PanelController& controller = Make();
    EXPECT_TRUE(controller.news_list_.items_.empty());
    EXPECT_FALSE(controller.news_button_->IsUnread());
    EXPECT_TRUE(controller.main_panel_->isVisible()) << "the construction went on";
  }
}

TEST_F(PanelControllerNews, ClosingTheListSavesTheReadMarksWhileTheControllerLives) {
  dwtest::LoopbackHttpServer server;
  // Item 1 is already read, which leaves item 3 as the one that keeps the mark on.
  PanelController& controller = MakeWithNews(server, {1});
  ASSERT_TRUE(controller.news_button_->IsUnread());

  NewsPanel panel = controller.MakeNewsPanel();
  NewsContent* content = panel.component->GetContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetItems().size(), 2u);
  EXPECT_TRUE(content->GetItems()[0]->IsRead());
  // Index 1 is the item with id 3, because the hidden item 2 never enters the list.
  juce::Button* unread = UnreadButton(*content->GetItems()[1]);
  ASSERT_NE(unread, nullptr);
  dwtest::Click(*unread);
  // Destroying the component is what closing the list amounts to here. The click alone is not
  // checked for a save; the stored setting is read only after this step.
  panel.component.reset();
  EXPECT_EQ(juce::JSON::toString(dwtest::StoredSetting("already_read_news_list"), true), "[1, 3]");
  EXPECT_FALSE(controller.news_button_->IsUnread());

  // Marking one unread again brings the mark back.
  panel = controller.MakeNewsPanel();
  // Index 0 is item 1, which the first round left as read. Its button now works the other way and
  // takes the id out, so [1, 3] becomes [3].
  dwtest::Click(*UnreadButton(*panel.component->GetContent()->GetItems()[0]));
  panel.component.reset();
  EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), juce::Array<int>({3}));
  EXPECT_TRUE(controller.news_button_->IsUnread());

  // A list closed after the editor has gone saves nothing.
  panel = controller.MakeNewsPanel();
  controller_->setLookAndFeel(nullptr);
  // The controller goes first while the panel still exists, the reverse of the rounds above. The
  // panel's closing callback must cope with a controller that is no longer there.
  controller_.reset();
  panel.component.reset();
  EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), juce::Array<int>({3}));
}

TEST_F(PanelControllerNews, ListFitsBelowTheTopBarAtTheRightEdge) {
  dwtest::LoopbackHttpServer server;
  PanelController& controller = MakeWithNews(server);
  struct Case {
    int width, height;
    juce::Rectangle<int> area;
    int component_height, list_height;
  };
  // For 1024 x 576, the left edge is 1024 - 400 = 624 and the area is 576 - 34 = 542 high. The
  // component is 14 less, 528, and the list is what remains below its 49 pixel head, 479. In a
  // window 300 wide the left edge stops at 0 and the area narrows to 300, but the component keeps
  // its 400. At height 80 the area is 46 and the component 32, so the list would be 32 - 49 = -17
  // and becomes 0.
  const Case cases[] = {
      {1024, 576, {624, 34, 400, 542}, 528, 479},
      {300, 576, {0, 34, 300, 542}, 528, 479},
      // Too low for the list: nothing gets a negative height.
      {1024, 80, {624, 34, 400, 46}, 32, 0},
      {1024, 30, {624, 34, 400, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
    // The size is set before the panel is made, because MakeNewsPanel works out its area from the
    // controller's current bounds.
    controller.setSize(c.width, c.height);
    const NewsPanel panel = controller.MakeNewsPanel();
    EXPECT_EQ(panel.area, c.area);
    EXPECT_EQ(panel.target, controller.news_button_->getBounds());
    EXPECT_EQ(panel.component->getWidth(), 400);
    EXPECT_EQ(panel.component->getHeight(), c.component_height);
    const juce::Viewport& viewport = panel.component->GetViewport();
    EXPECT_EQ(viewport.getBounds(), juce::Rectangle<int>(0, 49, 400, c.list_height));
    // The content fills at least the visible list, however few items there are.
    EXPECT_GE(panel.component->GetContent()->getHeight(), c.list_height);
  }

  // More items than the list shows: the items make room for the scroll bar.
  controller.setSize(1024, 300);
  // Ten copies of the first item with ids 10 to 19 join the two fetched ones. By the sums above, a
  // window 300 high leaves 300 - 34 - 14 - 49 = 203 pixels for these twelve.
  NewsInformation item = controller.news_list_.items_[0];
  for (int id = 10; id < 20; ++id) {
    item.id = id;
    controller.news_list_.items_.push_back(item);
  }
  const NewsPanel panel = controller.MakeNewsPanel();
  const juce::Viewport& viewport = panel.component->GetViewport();
  ASSERT_TRUE(viewport.isVerticalScrollBarShown());
  EXPECT_EQ(panel.component->GetContent()->getWidth(), 400 - viewport.getScrollBarThickness());
}

TEST_F(PanelControllerNews, NewsButtonOpensTheListInACallOut) {
  dwtest::LoopbackHttpServer server;
  PanelController& controller = MakeWithNews(server);
  // Counted before the click, since the call-out is added as a child of the controller and must be
  // gone again at the end.
  const int children = controller.getNumChildComponents();
  dwtest::Click(*controller.news_button_);
  ASSERT_EQ(controller.getNumChildComponents(), children + 1);
  juce::CallOutBox* box = nullptr;
  for (juce::Component* child : controller.getChildren())
    if (auto* callOut = dynamic_cast<juce::CallOutBox*>(child)) box = callOut;
  ASSERT_NE(box, nullptr);
  EXPECT_LE(box->getRight(), 1024);
  EXPECT_GE(box->getY(), 34);
  box->dismiss();
  // Dismissing only posts a message, so the box is removed while messages are dispatched and not
  // inside the call to dismiss.
  dwtest::DispatchMessagesUntil([&] { return controller.getNumChildComponents() == children; });
  EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), juce::Array<int>()) << "nothing was marked read";
}

TEST_F(PanelControllerNews, ListRendersIntoASnapshot) {
  dwtest::LoopbackHttpServer server;
  PanelController& controller = MakeWithNews(server, {3});
  Config::GetInstance().SetDisplayLanguage("en");
  NewsPanel panel = controller.MakeNewsPanel();
  // As a child of the controller, the component takes over its look and feel, so it is painted as
  // it would appear in the editor.
  controller.addAndMakeVisible(*panel.component);
  panel.component->setTopLeftPosition(panel.area.getPosition());
  const juce::Image image = PaintedImage(*panel.component);
  const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_news_list.png");
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getBounds(), juce::Rectangle<int>(0, 0, 400, 528));
  // The unread first item is tinted; the read second is not.
  const NewsContent& content = *panel.component->GetContent();
  // An item's position is relative to the list content, which starts 49 pixels down in the
  // component. Another 50 pixels lands inside the item rather than on its edge.
  const int firstY = 49 + content.GetItems()[0]->getY() + 50;
  const int secondY = 49 + content.GetItems()[1]->getY() + 50;
  EXPECT_NE(image.getPixelAt(5, firstY), image.getPixelAt(5, secondY));
  EXPECT_EQ(image.getPixelAt(5, secondY), look_.findColour(15));
  // Without its callback, the panel saves no read marks when it is destroyed at the end of the
  // test.
  panel.component->SetReadMarksCallback({});
}

}  // namespace
