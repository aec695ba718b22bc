// The update check: which question it asks, what the answers do and the installer download's progress panel.
#include <gtest/gtest.h>

#include "app/services/http_download_task.h"
#include "app/services/installer_download.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"

namespace {

// Config is reached through GetInstance and outlives a single test, so the ignored version is
// reset on both sides of each one. Without that, an Ignore answered in one test could silence the
// question in the next.
class PanelControllerUpdate : public dwtest::PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    Config::GetInstance().SetAppVersionIgnoringUpdate("");
  }
  void TearDown() override {
    Config::GetInstance().SetAppVersionIgnoringUpdate("");
    PanelControllerTest::TearDown();
  }

  // The controller with a query that reports `version` and says whether it is newer.
  PanelController& MakeWithQuery(bool newer, const juce::String& version) {
    PanelController& controller = Make();
    // The lambda runs later, inside CheckForUpdate, when MakeWithQuery has long returned. It
    // therefore holds copies of newer and version, while the text to show travels back through the
    // reference parameter.
    controller.newer_version_query_ = [this, newer, version](juce::String& reported) {
      ++queries_;
      reported = version;
      return newer;
    };
    return controller;
  }

  // The texts come in index order, and the same index is what answered() takes: with {"Yes", "No",
  // "Ignore"}, 0 is Yes, 1 is No and 2 is Ignore.
  static juce::StringArray Buttons(const juce::MessageBoxOptions& options) {
    juce::StringArray buttons;
    for (int i = 0; i < options.getNumButtons(); ++i) buttons.add(options.getButtonText(i));
    return buttons;
  }

  // Answers the only question asked with the button at `index`.
  void Answer(int index) {
    // The assertion keeps the access below in bounds, but it leaves just this helper, so the
    // calling test goes on after a failure. It also means that a test with several boxes open has
    // to address them itself.
    ASSERT_EQ(boxes_.native_boxes.size(), 1u);
    boxes_.native_boxes[0].answered(index);
  }

  int queries_ = 0;
};

TEST_F(PanelControllerUpdate, QuestionDependsOnTheCheckAndTheIgnoredVersion) {
  struct Case {
    const char* name;
    bool silent;
    const char* ignored;
    bool newer;
    const char* reported;
    juce::StringArray buttons;  // none: no box
    const char* text;
  };
  const char* const kQuestion = "A new version of the application is available.\nWould you like to download it now?";
  // Ignoring matches one exact version and counts for silent checks. With 1.13.0 ignored, a silent
  // check stays quiet about 1.13.0 but offers 1.13.1, and the menu check still offers 1.13.0,
  // without an Ignore button because the user asked for it.
  const Case cases[] = {
      {"silent, the reported version ignored", true, "1.13.0", true, "1.13.0", {}, ""},
      {"silent, a later one than the ignored", true, "1.13.0", true, "1.13.1", {"Yes", "No", "Ignore"}, kQuestion},
      {"from the menu the ignored one is offered", false, "1.13.0", true, "1.13.0", {"Yes", "No"}, kQuestion},
      {"silent, nothing newer", true, "", false, "1.12.2.1", {}, ""},
      {"from the menu, nothing newer", false, "", false, "", {"OK"}, "This application is up to date."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::GetInstance().SetAppVersionIgnoringUpdate(c.ignored);
    // The boxes are collected in the fixture and not in the controller, so those of the case
    // before have to go before this one is counted.
    boxes_.native_boxes.clear();
    PanelController& controller = MakeWithQuery(c.newer, c.reported);
    controller.CheckForUpdate(c.silent);
    // An empty button list stands for silence. The loop has to move on here, since the checks
    // below read the first box.
    if (c.buttons.isEmpty()) {
      EXPECT_TRUE(boxes_.native_boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes_.native_boxes.size(), 1u);
    const juce::MessageBoxOptions& box = boxes_.native_boxes[0].options;
    EXPECT_EQ(Buttons(box), c.buttons);
    EXPECT_EQ(box.getMessage(), c.text);
    EXPECT_EQ(box.getTitle(), "Arvelle");
    EXPECT_EQ(box.getIconType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(box.getAssociatedComponent(), &controller);
  }
}

// Even a check from the menu, which otherwise reports that the application is up to date, stays
// silent when there is no query to ask.
TEST_F(PanelControllerUpdate, WithoutAQueryNothingIsAsked) {
  Make().CheckForUpdate(false);
  EXPECT_TRUE(boxes_.native_boxes.empty());
}

// Three silent checks run on one controller. No leaves the ignored version alone, so the second
// check asks again. Ignore stores 1.13.1, so the third adds no box and the count stays at two.
TEST_F(PanelControllerUpdate, IgnoreStoresTheVersionAndNoStoresNothing) {
  MakeWithQuery(true, "1.13.1").CheckForUpdate(true);
  Answer(1);
  EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "");
  controller_->CheckForUpdate(true);
  ASSERT_EQ(boxes_.native_boxes.size(), 2u) << "a No asks again next time";
  // The box is addressed directly because Answer accepts exactly one box, and the first one is
  // still in the list.
  boxes_.native_boxes[1].answered(2);
  EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "1.13.1");
  controller_->CheckForUpdate(true);
  EXPECT_EQ(boxes_.native_boxes.size(), 2u);
}

// Two boxes are left open on purpose, so that both answers with an effect, Ignore and Yes, can
// arrive once the controller is destroyed.
TEST_F(PanelControllerUpdate, AnswerAfterTheEditorClosedDoesNothing) {
  int starts = 0;
  MakeWithQuery(true, "1.13.1").installer_download_callback_ = [&starts](const juce::File&) {
    ++starts;
    return std::unique_ptr<juce::URL::DownloadTask>();
  };
  controller_->CheckForUpdate(true);
  controller_->CheckForUpdate(true);
  controller_->setLookAndFeel(nullptr);
  controller_.reset();
  // Index 2 would store 1.13.1 and index 0 would call the download callback if the controller were
  // still there. The two expectations below cover one effect each.
  boxes_.native_boxes[0].answered(2);
  boxes_.native_boxes[1].answered(0);
  EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "");
  EXPECT_EQ(starts, 0);
}

TEST_F(PanelControllerUpdate, YesDownloadsTheInstallerWithAProgressPanel) {
  dwtest::LoopbackHttpServer server;
  server.Answer(dwtest::MakeAnswer(200, std::string(1000, 'i')));
  PanelController& controller = MakeWithQuery(true, "1.13.1");
  juce::File folder;
  // The callback notes the folder it is offered but lets the task write below voice_root_, so the
  // test puts nothing into the real download folder.
  controller.installer_download_callback_ = [&](const juce::File& target) {
    folder = target;
    auto task = std::make_unique<HttpDownloadTask>(juce::URL(juce::String(server.Url("/Setup.run"))),
                                                   voice_root_.getChildFile("Setup.run"), nullptr);
    // The controller decides on the panel as soon as it has the task. Waiting for the answer here
    // means the length of 1000 is known by then; otherwise the panel checks would depend on how
    // fast the server replies.
    task->WaitForAnswer(10000);
    return std::unique_ptr<juce::URL::DownloadTask>(std::move(task));
  };
  std::vector<juce::File> revealed;
  controller.reveal_file_ = [&revealed](const juce::File& file) { revealed.push_back(file); };
  controller.CheckForUpdate(false);
  Answer(0);

  EXPECT_EQ(folder, DEFAULT_INSTALLER_DOWNLOAD_DIR());
  ASSERT_NE(controller.installer_download_, nullptr);
  // The panel belongs to the controller and outlasts the download, which is why this reference can
  // still be read after the panel has been hidden.
  const ProgressComponent& panel = *controller.progress_panel_;
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.isAlwaysOnTop());
  EXPECT_EQ(panel.title_, "Downloading...");
  EXPECT_EQ(panel.total_, 1000u);
  EXPECT_EQ(panel.command_id_, PanelController::CANCEL_INSTALLER_DOWNLOAD);
  EXPECT_TRUE(controller.isTimerRunning(PanelController::DOWNLOAD_PROGRESS_TIMER));
  EXPECT_EQ(controller.getTimerInterval(PanelController::DOWNLOAD_PROGRESS_TIMER), 150);

  // Timer 3 follows the download to its end, then hides the panel and shows the installer.
  dwtest::DispatchMessagesUntil([&] { return !revealed.empty(); });
  // What is revealed is the file the task wrote, not the folder handed to the callback. Its size
  // of 1000 shows that the whole body had arrived by then.
  EXPECT_EQ(revealed[0], voice_root_.getChildFile("Setup.run"));
  EXPECT_EQ(revealed[0].getSize(), 1000);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(controller.installer_download_, nullptr);
}

// One controller goes through three stages: no callback, a callback that returns no task, and a
// task whose length is unknown. Each check adds a box, so the answers go to boxes 0, 1 and 2.
TEST_F(PanelControllerUpdate, YesShowsNoPanelWithoutADownloadOrItsLength) {
  dwtest::LoopbackHttpServer server;
  dwtest::HttpAnswer unsized = dwtest::MakeAnswer(200, std::string(1000, 'i'));
  // Without a length there is no total to measure progress against, and that is what keeps the
  // panel hidden in the last stage.
  unsized.send_length = false;
  server.Answer(unsized);
  PanelController& controller = MakeWithQuery(true, "1.13.1");
  controller.CheckForUpdate(false);
  Answer(0);  // no starter
  EXPECT_EQ(controller.installer_download_, nullptr);

  // The lambda yields a plain nullptr, which std::function converts to an empty unique_ptr, the
  // sign that no download could be started.
  controller.installer_download_callback_ = [](const juce::File&) { return nullptr; };
  controller.CheckForUpdate(false);
  boxes_.native_boxes[1].answered(0);
  EXPECT_EQ(controller.installer_download_, nullptr);

  controller.installer_download_callback_ = [&](const juce::File&) {
    auto task = std::make_unique<HttpDownloadTask>(juce::URL(juce::String(server.Url("/Setup.run"))),
                                                   voice_root_.getChildFile("Setup.run"), nullptr);
    task->WaitForAnswer(10000);
    return std::unique_ptr<juce::URL::DownloadTask>(std::move(task));
  };
  controller.CheckForUpdate(false);
  boxes_.native_boxes[2].answered(0);
  // The download itself is kept and goes on. Just the panel and the timer that feeds it are left
  // out.
  EXPECT_NE(controller.installer_download_, nullptr);
  EXPECT_FALSE(controller.progress_panel_->isVisible());
  EXPECT_FALSE(controller.isTimerRunning(PanelController::DOWNLOAD_PROGRESS_TIMER));
}

TEST_F(PanelControllerUpdate, ASecondYesStopsTheRunningDownloadBeforeStartingAnother) {
  dwtest::LoopbackHttpServer server;
  // The gate is shared with the held answer, and the guard below does not own it: its deleter
  // opens the gate instead of freeing it. That happens on each way out, a failed ASSERT included.
  // As the guard is declared after the server it is destroyed first, so the gate is open when the
  // server shuts down.
  auto hold = std::make_shared<dwtest::Gate>();
  // The first answer waits until it is let go, whatever happens.
  const std::unique_ptr<dwtest::Gate, void (*)(dwtest::Gate*)> release(hold.get(), [](dwtest::Gate* g) { g->Open(); });
  dwtest::HttpAnswer held = dwtest::MakeAnswer(200, std::string(1000, 'i'));
  held.hold = hold;
  server.Answer(held);
  PanelController& controller = MakeWithQuery(true, "1.13.1");
  std::vector<bool> startedAlone;
  controller.installer_download_callback_ = [&](const juce::File&) {
    // Whether the old task was dropped before the new one starts can be seen only from in here,
    // because after the second answer installer_download_ is set again either way.
    startedAlone.push_back(controller.installer_download_ == nullptr);
    return std::unique_ptr<juce::URL::DownloadTask>(std::make_unique<HttpDownloadTask>(
        juce::URL(juce::String(server.Url("/Setup.run"))), voice_root_.getChildFile("Setup.run"), nullptr));
  };
  // Both questions are opened before either is answered. The first Yes then starts a download that
  // the gate keeps unfinished, and the second Yes meets it while it is still running.
  controller.CheckForUpdate(false);
  controller.CheckForUpdate(false);
  boxes_.native_boxes[0].answered(0);
  ASSERT_NE(controller.installer_download_, nullptr);
  boxes_.native_boxes[1].answered(0);
  // Two downloads at once would write the same installer file.
  EXPECT_EQ(startedAlone, std::vector<bool>({true, true}));
}

}  // namespace
