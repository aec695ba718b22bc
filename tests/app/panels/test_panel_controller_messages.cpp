/*
 * Feeds command messages and timer callbacks to the panel controller by hand and checks how the
 * status bar, the editing controls and the synthesizer state follow. Most tests set the state
 * first, call handleCommandMessage with one command id and read the result at once, with no
 * message loop in between. The two download tests use a loopback HTTP server instead of a real
 * service. One of them waits on the message loop for its file, the other cancels while the answer
 * is still held back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/track/processor_command_ids.h"
#include "app/lanes/tuning_pitch_content.h"
#include "app/symbols/edit_measures_settings_component.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "app/services/http_download_task.h"
#include "app/services/installer_download.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"

namespace {

using dwtest::Note;

class PanelControllerMessages : public dwtest::PanelControllerTest {
 protected:
  // Reads the lock in three places: the global parameter sliders, the speaker picker and the piano
  // keys. The two comparisons make the test fail when the places disagree, even where the caller
  // expects false. With the sliders locked but the picker open, for instance, the result is false
  // and a failure is still recorded.
  bool EditingEnabled() {
    GlobalParameterPanel::Content* content = controller_->global_parameter_panel_->GetContent();
    EXPECT_NE(content, nullptr);
    bool sliders = content->isEnabled();
    // The content and each of its children must be enabled, so one disabled slider is enough to
    // make this false.
    for (juce::Component* child : content->getChildren()) sliders = sliders && child->isEnabled();
    const bool picker = controller_->speaker_selection_box_->isEnabled();
    const bool keys = controller_->main_panel_->piano_keys_.click_enable_;
    EXPECT_EQ(picker, sliders);
    EXPECT_EQ(picker, keys);
    return picker && sliders && keys;
  }
};

TEST_F(PanelControllerMessages, PositionUpdatesWithinTheIntervalRefreshOnce) {
  PanelController& controller = Make();
  // 75.5 seconds is one minute and 15.5 seconds, which the bar shows as 001:15.500.
  SetState(PluginStatus::STOPPED, 75.5);
  // Three updates in a row start the refresh timer, but the text stays as it was until the timer
  // fires.
  for (int i = 0; i < 3; ++i) controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_POSITION);
  EXPECT_TRUE(controller.isTimerRunning(PanelController::INFO_REFRESH_TIMER));
  EXPECT_EQ(controller.getTimerInterval(PanelController::INFO_REFRESH_TIMER), 40);
  EXPECT_NE(Bar().time_value_.getText(), "001:15.500") << "nothing is refreshed before the timer";

  // The callback is called directly, so the test does not wait the 40 milliseconds. The callback
  // itself has to stop the timer, or the refresh would repeat without new updates.
  controller.timerCallback(PanelController::INFO_REFRESH_TIMER);
  EXPECT_EQ(Bar().time_value_.getText(), "001:15.500");
  EXPECT_FALSE(controller.isTimerRunning(PanelController::INFO_REFRESH_TIMER)) << "one refresh per burst";
}

TEST_F(PanelControllerMessages, PlayStateLocksEditingOnlyWhileRecording) {
  PanelController& controller = Make();
  ASSERT_TRUE(EditingEnabled());
  SetState(PluginStatus::HOST_RECORDING);
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_FALSE(EditingEnabled());
  EXPECT_TRUE(Bar().transfer_button_->getToggleState());
  // The way back matters as much as the lock: the same command must release the controls and the
  // transfer button once the state is no longer recording.
  SetState(PluginStatus::STOPPED);
  controller.handleCommandMessage(ProcessorCommandIDs::UPDATE_PLAY_STATE);
  EXPECT_TRUE(EditingEnabled());
  EXPECT_FALSE(Bar().transfer_button_->getToggleState());
}

TEST_F(PanelControllerMessages, ProcessorNoticesReachTheStatusBar) {
  struct Case {
    int command;
    StatusBar::MessageType type;
    const char* text;
  };
  const Case cases[] = {
      {ProcessorCommandIDs::TRACK_UNLOCKED, StatusBar::MESSAGE_INFORMATION, "Track was unlocked."},
      {ProcessorCommandIDs::SYNTHESIS_FAILED, StatusBar::MESSAGE_ERROR, "Failed to synthesize."},
      {ProcessorCommandIDs::VOICE_LOAD_FAILED, StatusBar::MESSAGE_ERROR, "Failed to load voice."},
  };
  PanelController& controller = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The button is pressed again before each case, so its state afterwards is the work of this
    // command alone. Only the unlock notice releases it; the two failures leave it pressed.
    Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
    controller.handleCommandMessage(c.command);
    EXPECT_EQ(StatusType(), c.type);
    EXPECT_EQ(StatusText(), c.text);
    EXPECT_EQ(Bar().freeze_button_.getToggleState(), c.command != ProcessorCommandIDs::TRACK_UNLOCKED);
  }
}

TEST_F(PanelControllerMessages, VoiceLoadFailureEmptiesThePicker) {
  VoiceInformation_V2 voice;
  voice.name = "ann.dat";
  voice.version = "1.0";
  PanelController& controller = Make();
  // A voice is put into the picker first, since an empty picker would pass the check below without
  // the command doing anything.
  controller.speaker_selection_box_->SetSelectedVoice(voice);
  controller.handleCommandMessage(ProcessorCommandIDs::VOICE_LOAD_FAILED);
  EXPECT_FALSE(controller.speaker_selection_box_->GetSelectedVoice().has_value());
}

TEST_F(PanelControllerMessages, FinishedVoiceDownloadIsNamedWithItsVersion) {
  dwtest::LoopbackHttpServer files;
  files.Answer(dwtest::MakeAnswer(200, "ann voice"));
  // The address is looked up by file name and version together, so this key has to match the voice
  // requested below.
  service_->addresses["voicefiles/ann.dat/1.0"] = files.Url("/ann.dat");
  VoiceInformation_V2 voice;
  voice.name = "ann.dat";
  voice.version = "1.0";
  SpeakerInformation_V2 speaker;
  speaker.type = 1;
  // The speaker's name differs from the voice's file name on purpose of the check: the notice must
  // read Ann 1.0, the speaker's name with the voice's version, and not ann.dat.
  speaker.name = "Ann";
  speaker.voices = {voice};
  speakers_ = {speaker};
  // The processor hears of the finished download as this listener does, and then sends command 7.
  struct Finished : SpeakerDataDownloadManager::Listener {
    void VoiceDownloadCompleted() override { voice = true; }
    void ImageDownloadCompleted() override {}
    bool voice = false;
  } finished;
  // The listener is a local object, so it is registered before the download starts and removed
  // before it goes out of scope. The download manager belongs to the fixture and outlives it.
  downloads_->AddListener(&finished);
  PanelController& controller = Make();
  controller.StartDownloadingVoice(voice);
  // The download finishes while messages are dispatched, so the command is sent only after the
  // listener has heard of it. The notice is then about a voice that has really arrived.
  dwtest::DispatchMessagesUntil([&] { return finished.voice; });
  downloads_->RemoveListener(&finished);

  controller.handleCommandMessage(ProcessorCommandIDs::VOICE_DOWNLOADED);
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_INFORMATION);
  EXPECT_EQ(StatusText(), "Voice downloaded : Ann 1.0");
}

TEST_F(PanelControllerMessages, CancelledFreezeUnlocksSilently) {
  PanelController& controller = Make();
  dwtest::FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  Bar().freeze_button_.setToggleState(true, juce::dontSendNotification);
  // The path is read before the command, so the file check below does not depend on what
  // cancelling leaves in freeze_file_path_.
  const juce::File frozen(singer_->freeze_file_path_);
  controller.handleCommandMessage(PanelController::CANCEL_FREEZING);
  EXPECT_EQ(singer_->GetFreezeState(), 0);
  EXPECT_FALSE(frozen.existsAsFile());
  EXPECT_FALSE(Bar().freeze_button_.getToggleState());
  // A cancel the user asked for is no news, so unlike the unlock notice it must leave the status
  // text empty.
  EXPECT_TRUE(StatusText().isEmpty());
}

TEST_F(PanelControllerMessages, CancelledInstallerDownloadLeavesNoFile) {
  PanelController& controller = Make();
  controller.handleCommandMessage(PanelController::CANCEL_INSTALLER_DOWNLOAD);  // none running: nothing

  dwtest::LoopbackHttpServer server;
  // The test and the answer share this gate. The guard below owns nothing, as its deleter only
  // opens the gate. It is declared after the server and so destroyed before it, which means that a
  // held answer is let go before the server shuts down, also when an assertion ends the test
  // early.
  auto hold = std::make_shared<dwtest::Gate>();
  // The server's answer waits until the download is cancelled, and is let go whatever happens.
  const std::unique_ptr<dwtest::Gate, void (*)(dwtest::Gate*)> release(hold.get(), [](dwtest::Gate* g) { g->Open(); });
  dwtest::HttpAnswer answer = dwtest::MakeAnswer(200, std::string(4096, 'x'));
  answer.hold = hold;
  server.Answer(answer);
  const juce::File target = voice_root_.getChildFile("Setup.run");
  // The task is placed directly into the controller's member, because the cancel command acts on
  // whatever download is stored there.
  controller.installer_download_ =
      std::make_unique<HttpDownloadTask>(juce::URL(juce::String(server.Url("/Setup.run"))), target, nullptr);
  ASSERT_NE(controller.installer_download_, nullptr);
  // Writes the file by hand, since the held answer has delivered nothing yet. Without it the last
  // check would pass even if cancelling deleted nothing.
  target.replaceWithText("partial");
  controller.handleCommandMessage(PanelController::CANCEL_INSTALLER_DOWNLOAD);
  EXPECT_EQ(controller.installer_download_, nullptr);
  EXPECT_FALSE(target.existsAsFile());
}

TEST_F(PanelControllerMessages, StopCommandStopsTheRender) {
  PanelController& controller = Make();
  // The fake engine is reached through a global accessor and may already hold calls, so the test
  // compares with the count from before and expects exactly one more.
  const size_t before = dwtest::FakeEngine::Get().Calls("Stop").size();
  controller.handleCommandMessage(PanelController::STOP_RENDERING);
  EXPECT_EQ(dwtest::FakeEngine::Get().Calls("Stop").size(), before + 1);
}

}  // namespace
