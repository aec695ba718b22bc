#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"
#include "app/services/news_component.h"
#include "standalone/arrangement/control_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"

using arvelle::ControlPanel;

namespace {

// Records every transport call as text; answers IsPlaying and GetLoopRange from its fields.
class RecordingPlayControl : public IPlayControl {
 public:
  void TransportPlay(bool shouldPlay, juce::NotificationType n) override {
    calls.push_back(std::string("TransportPlay(") + (shouldPlay ? "true" : "false") + Quiet(n));
  }
  void TransportLoop(bool shouldLoop, juce::NotificationType n) override {
    calls.push_back(std::string("TransportLoop(") + (shouldLoop ? "true" : "false") + Quiet(n));
  }
  void SetLoopRange(const juce::Range<double>& range) override { loop_range = range; }
  juce::Range<double> GetLoopRange() const override { return loop_range; }
  void MovePosition(double) override { calls.push_back("MovePosition"); }
  void MoveToStartPosition() override { calls.push_back("MoveToStartPosition"); }
  void SetPlayPosition(double) override { calls.push_back("SetPlayPosition"); }
  bool IsPlaying() const override { return playing; }

  std::vector<std::string> calls;
  bool playing = false;
  juce::Range<double> loop_range;

 private:
  static std::string Quiet(juce::NotificationType n) {
    return n == juce::dontSendNotification ? ", quiet)" : ", notify)";
  }
};

// The application's commands the bar uses, recording what is performed.
class TransportCommands : public juce::ApplicationCommandTarget {
 public:
  struct Command {
    juce::CommandID id;
    const char* short_name;
    const char* description;
  };
  static constexpr Command kCommands[] = {
      {ControlPanel::kUndoCommand, "Undo", "Undo the last change"},
      {ControlPanel::kRedoCommand, "Redo", ""},
      {ControlPanel::kPlayCommand, "Play", "Start playback"},
      {ControlPanel::kStopCommand, "Stop", ""},
      {ControlPanel::kReturnToZeroCommand, "Return to Zero", "Move to the beginning"},
  };

  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& ids) override {
    for (const Command& c : kCommands) ids.add(c.id);
  }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    for (const Command& c : kCommands)
      if (c.id == id) info.setInfo(c.short_name, c.description, "Transport", 0);
  }
  bool perform(const InvocationInfo& info) override {
    performed.push_back(info.commandID);
    return true;
  }

  std::vector<juce::CommandID> performed;
};

// The settings of the running program, pointed at `serverUrl` for the news.
void UseNewsServer(const std::string& serverUrl) {
  const juce::File file = Config::GetInstance().GetConfigFile();
  file.getParentDirectory().createDirectory();
  ASSERT_TRUE(file.replaceWithText(R"({"server_url": ")" + juce::String(serverUrl) + R"("})"));
}

const char* const kTwoNewsItems = R"([
  {"id": 11, "released_at": "2024-03-01T12:00:00Z", "url": "https://news.example/11",
   "newsinformations": [{"title": "Version 1.13 is out", "summary_gui": "Faster synthesis and two new voices.",
                         "language": {"name": "en"}}]},
  {"id": 12, "released_at": "2024-02-10T12:00:00Z", "url": "https://news.example/12",
   "newsinformations": [{"title": "Spring sale", "summary_gui": "Voices at half price until April.",
                         "language": {"name": "en"}}]}])";

struct TransportBar : ::testing::Test {
  RecordingPlayControl play;
  TransportCommands commands;
  juce::ApplicationCommandManager commandManager;
  LookAndFeel_DW look;
  juce::Component window;

  TransportBar() {
    UseNewsServer("http://127.0.0.1:" + std::to_string(dwtest::ClosedLoopbackPort()) + "/api");
    commandManager.registerAllCommandsForTarget(&commands);
    commandManager.setFirstCommandTarget(&commands);
    window.setLookAndFeel(&look);
    window.setSize(800, 600);
  }
  ~TransportBar() override {
    window.setLookAndFeel(nullptr);
    Config::GetInstance().GetConfigFile().deleteFile();
  }

  // A bar across the top of the window.
  std::unique_ptr<ControlPanel> MakeBar() {
    auto bar = std::make_unique<ControlPanel>(play, commandManager);
    window.addAndMakeVisible(*bar);
    bar->setBounds(0, 0, window.getWidth(), 40);
    return bar;
  }
};

void WritePng(const juce::Image& image, const char* name) {
  const juce::File folder(DW_SNAPSHOT_DIR);
  ASSERT_TRUE(folder.createDirectory());
  const juce::File file = folder.getChildFile(name);
  file.deleteFile();
  juce::FileOutputStream out(file);
  ASSERT_TRUE(out.openedOk());
  ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

TEST_F(TransportBar, ShowsThePlayPositionAsMinutesSecondsAndMilliseconds) {
  const auto bar = MakeBar();
  EXPECT_EQ(bar->time_text_->getText(), "00:00.000");
  EXPECT_EQ(bar->time_label_->getText(), "SECONDS");
  const std::pair<double, const char*> cases[] = {
      {0.0, "00:00.000"},    {61.5, "01:01.500"},    {59.9999, "00:59.999"},
      {3600.0, "60:00.000"}, {6000.0, "100:00.000"}, {0.001, "00:00.001"},
  };
  for (const auto& [seconds, text] : cases) {
    SCOPED_TRACE(seconds);
    bar->UpdateTime(seconds);
    EXPECT_EQ(bar->time_text_->getText(), text);
  }
}

TEST_F(TransportBar, PlayStopAndReturnDriveTheTransport) {
  const auto bar = MakeBar();
  EXPECT_TRUE(bar->stop_button_->getToggleState());
  EXPECT_FALSE(bar->play_button_->getToggleState());
  EXPECT_FALSE(bar->loop_button_->getToggleState());

  struct Step {
    const char* name;
    juce::Button* button;
    bool playing;
    std::vector<std::string> calls;
    bool play_on;
  };
  const Step steps[] = {
      {"stop while stopped returns to the start", bar->stop_button_.get(), false, {"MoveToStartPosition"}, false},
      {"play", bar->play_button_.get(), false, {"TransportPlay(true, quiet)"}, true},
      {"play again while on", bar->play_button_.get(), true, {"TransportPlay(true, quiet)"}, true},
      {"stop while playing", bar->stop_button_.get(), true, {"TransportPlay(false, quiet)"}, false},
      {"return to zero", bar->to_start_button_.get(), false, {"MoveToStartPosition"}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    play.calls.clear();
    play.playing = s.playing;
    dwtest::Click(*s.button);
    EXPECT_EQ(play.calls, s.calls);
    EXPECT_EQ(bar->play_button_->getToggleState(), s.play_on);
    EXPECT_EQ(bar->stop_button_->getToggleState(), !s.play_on);
  }

  // The owner mirrors the engine's state without running any handler.
  play.calls.clear();
  bar->play_button_->setToggleState(true, juce::dontSendNotification);
  EXPECT_FALSE(bar->stop_button_->getToggleState());
  bar->loop_button_->setToggleState(true, juce::dontSendNotification);
  EXPECT_TRUE(play.calls.empty());
}

TEST_F(TransportBar, LoopNeedsANonEmptyRange) {
  const auto bar = MakeBar();
  play.loop_range = {2.0, 2.0};
  dwtest::Click(*bar->loop_button_);
  EXPECT_FALSE(bar->loop_button_->getToggleState());
  EXPECT_EQ(play.calls, std::vector<std::string>{"TransportLoop(false, quiet)"});

  play.calls.clear();
  play.loop_range = {1.0, 3.0};
  dwtest::Click(*bar->loop_button_);
  EXPECT_TRUE(bar->loop_button_->getToggleState());
  dwtest::Click(*bar->loop_button_);
  EXPECT_FALSE(bar->loop_button_->getToggleState());
  EXPECT_EQ(play.calls, (std::vector<std::string>{"TransportLoop(true, quiet)", "TransportLoop(false, quiet)"}));
}

TEST_F(TransportBar, UndoAndRedoInvokeTheirCommands) {
  const auto bar = MakeBar();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(bar->undo_button_->getCommandID(), 4104);
  EXPECT_EQ(bar->redo_button_->getCommandID(), 4105);
  dwtest::Click(*bar->undo_button_);
  dwtest::Click(*bar->redo_button_);
  dwtest::DispatchMessagesUntil([&] { return commands.performed.size() == 2; });
  EXPECT_EQ(commands.performed, (std::vector<juce::CommandID>{4104, 4105}));
  EXPECT_TRUE(play.calls.empty());
}

TEST_F(TransportBar, LaysTheChildrenOut) {
  struct Case {
    int width, height;
    int start;  // left of the centre block
  };
  for (const Case& c : {Case{800, 40, 270}, Case{200, 40, -30}, Case{30, 40, -115}}) {
    SCOPED_TRACE(c.width);
    const auto bar = MakeBar();
    bar->setSize(c.width, c.height);
    const int h = c.height, s = std::min(c.width, c.height);
    EXPECT_EQ(bar->undo_button_->getBounds(), juce::Rectangle<int>(0, 0, s, h));
    EXPECT_EQ(bar->redo_button_->getBounds(), juce::Rectangle<int>(s, 0, std::min(c.width - s, h), h));
    EXPECT_EQ(bar->to_start_button_->getBounds(), juce::Rectangle<int>(c.start, 0, h, h));
    EXPECT_EQ(bar->stop_button_->getBounds(), juce::Rectangle<int>(c.start + h, 0, h, h));
    EXPECT_EQ(bar->play_button_->getBounds(), juce::Rectangle<int>(c.start + 2 * h, 0, h, h));
    EXPECT_EQ(bar->loop_button_->getBounds(), juce::Rectangle<int>(c.start + 3 * h, 0, h, h));
    EXPECT_EQ(bar->time_label_->getBounds(), juce::Rectangle<int>(c.start + 4 * h, 0, 100, h / 4));
    EXPECT_TRUE(dwtest::HoldsItsTextWhole(*bar->time_label_));
    EXPECT_EQ(bar->time_text_->getBounds(), juce::Rectangle<int>(c.start + 4 * h, h / 4, 100, 3 * h / 4));
    EXPECT_EQ(bar->news_button_->getBounds(), juce::Rectangle<int>(c.width - s, 0, s, h));
  }
}

TEST_F(TransportBar, TooltipsNameTheCommandAndItsKeys) {
  auto* keys = commandManager.getKeyMappings();
  keys->addKeyPress(ControlPanel::kPlayCommand, juce::KeyPress(juce::KeyPress::spaceKey));
  keys->addKeyPress(ControlPanel::kStopCommand, juce::KeyPress(juce::KeyPress::returnKey));
  keys->addKeyPress(ControlPanel::kStopCommand, juce::KeyPress('.', juce::ModifierKeys::commandModifier, 0));
  keys->addKeyPress(ControlPanel::kUndoCommand, juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
  const auto bar = MakeBar();
  dwtest::DispatchPendingMessages();
  const juce::String stopKeys = " [" + juce::KeyPress(juce::KeyPress::returnKey).getTextDescription() + "] [" +
                                juce::KeyPress('.', juce::ModifierKeys::commandModifier, 0).getTextDescription() + "]";
  const std::pair<juce::Button*, juce::String> cases[] = {
      {bar->play_button_.get(),
       "Start playback [" + juce::KeyPress(juce::KeyPress::spaceKey).getTextDescription() + "]"},
      {bar->stop_button_.get(), "Stop" + stopKeys},
      {bar->to_start_button_.get(), "Move to the beginning"},
      {bar->loop_button_.get(), ""},  // not registered
      {bar->undo_button_.get(), "Undo the last change [" +
                                    juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0).getTextDescription() +
                                    "]"},
      {bar->redo_button_.get(), "Redo"},
  };
  for (const auto& [button, tooltip] : cases) {
    SCOPED_TRACE(button->getName());
    EXPECT_EQ(button->getTooltip(), tooltip);
  }
}

TEST_F(TransportBar, LitButtonsTakeTheirOnColours) {
  const auto bar = MakeBar();
  const juce::Colour background = look.findColour(15);
  EXPECT_EQ(bar->play_button_->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xFF9ACD32));
  EXPECT_EQ(bar->stop_button_->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xFF305BA6));
  EXPECT_EQ(bar->loop_button_->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xFF305BA6));
  EXPECT_EQ(bar->play_button_->findColour(juce::TextButton::buttonColourId), background);

  // A pixel of each button's face, left of its icon.
  const auto face = [&](const juce::Button& button) {
    return PaintedImage(*bar).getPixelAt(button.getX() + 5, button.getHeight() / 2);
  };
  // JUCE's button face softens the colour's saturation a little.
  const auto near = [](juce::Colour painted, juce::Colour expected) {
    return std::abs(painted.getRed() - expected.getRed()) < 24 &&
           std::abs(painted.getGreen() - expected.getGreen()) < 24 &&
           std::abs(painted.getBlue() - expected.getBlue()) < 24;
  };
  EXPECT_TRUE(near(face(*bar->stop_button_), juce::Colour(0xFF305BA6)));
  EXPECT_TRUE(near(face(*bar->play_button_), background));
  bar->play_button_->setToggleState(true, juce::dontSendNotification);
  bar->loop_button_->setToggleState(true, juce::dontSendNotification);
  EXPECT_TRUE(near(face(*bar->play_button_), juce::Colour(0xFF9ACD32)));
  EXPECT_TRUE(near(face(*bar->loop_button_), juce::Colour(0xFF305BA6)));
  EXPECT_TRUE(near(face(*bar->stop_button_), background));
  EXPECT_EQ(PaintedImage(*bar).getPixelAt(bar->time_text_->getX() + 2, 2), background);
}

TEST_F(TransportBar, FetchesTheNewsAndLightsTheMark) {
  dwtest::LoopbackHttpServer server;
  UseNewsServer(server.Url("/api"));
  server.Answer(dwtest::MakeAnswer(200, kTwoNewsItems));
  const auto bar = MakeBar();
  ASSERT_EQ(bar->GetNewsList().items_.size(), 2u);
  EXPECT_EQ(bar->GetNewsList().items_[0].id, 11);
  EXPECT_EQ(bar->GetNewsList().items_[1].id, 12);
  EXPECT_TRUE(bar->news_button_->IsUnread());

  // Opening and closing the panel saves what it showed as read.
  Config::GetInstance().SetAlreadyReadNewsList({12, 40});
  dwtest::Click(*bar->news_button_);
  auto* box = dynamic_cast<juce::CallOutBox*>(window.getChildComponent(window.getNumChildComponents() - 1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getRight(), 800);
  EXPECT_GE(box->getY(), 40);
  box->dismiss();
  dwtest::DispatchMessagesUntil([&] { return window.getNumChildComponents() == 1; });
  EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), juce::Array<int>({12}));
  EXPECT_TRUE(bar->news_button_->IsUnread());
}

TEST_F(TransportBar, PanelClosedAfterTheBarIsGoneSavesNothing) {
  dwtest::LoopbackHttpServer server;
  UseNewsServer(server.Url("/api"));
  server.Answer(dwtest::MakeAnswer(200, kTwoNewsItems));
  auto bar = MakeBar();
  Config::GetInstance().SetAlreadyReadNewsList({11, 12});
  dwtest::Click(*bar->news_button_);
  auto* box = dynamic_cast<juce::CallOutBox*>(window.getChildComponent(window.getNumChildComponents() - 1));
  ASSERT_NE(box, nullptr);
  bar.reset();
  Config::GetInstance().SetAlreadyReadNewsList({40});
  box->dismiss();
  dwtest::DispatchMessagesUntil([&] { return window.getNumChildComponents() == 0; });
  EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), juce::Array<int>({40}));
}

TEST_F(TransportBar, WorksWithoutTheNewsService) {
  const auto bar = MakeBar();
  EXPECT_TRUE(bar->GetNewsList().items_.empty());
  EXPECT_FALSE(bar->news_button_->IsUnread());
  dwtest::Click(*bar->play_button_);
  EXPECT_EQ(play.calls, std::vector<std::string>{"TransportPlay(true, quiet)"});

  // Without a parent the news button opens nothing.
  window.removeChildComponent(bar.get());
  dwtest::Click(*bar->news_button_);
  EXPECT_EQ(window.getNumChildComponents(), 0);
}

TEST_F(TransportBar, LeavesTheCommandManagerWhenDestroyed) {
  MakeBar().reset();
  commandManager.commandStatusChanged();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(window.getNumChildComponents(), 0);
}

TEST_F(TransportBar, RendersTheBarAndAnOpenNewsPanel) {
  dwtest::LoopbackHttpServer server;
  UseNewsServer(server.Url("/api"));
  server.Answer(dwtest::MakeAnswer(200, kTwoNewsItems));
  Config::GetInstance().SetDisplayLanguage("en");
  Config::GetInstance().SetAlreadyReadNewsList({12});
  const auto bar = MakeBar();
  bar->UpdateTime(83.25);
  const juce::Image barImage = PaintedImage(*bar);
  WritePng(barImage, "transport_bar.png");

  NewsPanel panel = BuildNewsPanel(*bar, bar->GetNewsList(), Config::GetInstance(), {});
  ASSERT_NE(panel.component, nullptr);
  window.addAndMakeVisible(*panel.component);
  panel.component->setTopLeftPosition(panel.area.getPosition());
  const juce::Image panelImage = PaintedImage(*panel.component);
  WritePng(panelImage, "news_panel.png");

  // The unread first item is tinted with the accent; the read second is not.
  const NewsContent& content = *panel.component->GetContent();
  const int firstY = 31 + content.GetItems()[0]->getY() + 50;
  const int secondY = 31 + content.GetItems()[1]->getY() + 50;
  EXPECT_NE(panelImage.getPixelAt(5, firstY), panelImage.getPixelAt(5, secondY));
  EXPECT_EQ(panelImage.getPixelAt(5, secondY), look.findColour(15));
}

}  // namespace
