/*
 * Drives the export of a song to a wav file and an optional label file against a fake engine whose
 * calls can be counted, refused or cut short. ExportWav starts a render that runs on another
 * thread, while a timer on the message thread follows it and hides the progress panel at the end.
 * Tests therefore wait for the render before they look at the disk. The target is replaced only by
 * a complete render, so files left in the folder matter as much as the target's content.
 */
#include <atomic>
#include <thread>

#include "app/services/config.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/export_setting_component.h"
#include "app/panels/progress_component.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_track_change_recorder.h"

namespace dwtest {
namespace {

// Samples per second, used to turn the song's end time into the sample count that the progress
// panel is expected to show.
constexpr double RATE = 48000.0;

// Each test gets its own folder as the default export folder and a short song of three notes. The
// two settings that exports change are saved in SetUp and put back in TearDown.
class WavExportTest : public PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    Config& config = Config::GetInstance();
    saved_folder_ = config.GetDefaultChooserDir();
    saved_lab_ = config.GetNeedingToCreateLabFile();
    config.SetDefaultChooserDir(Folder().getFullPathName());
    // The notes follow one another without a gap: they start at 3840, 4800 and 5760, each 960
    // long.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840 + 960 * i, 960, "la"), nullptr));
    SingFakeScore(*singer_);
    Make();
    const std::vector<double> timing = ViewOf(singer_->singer_).timing;
    ASSERT_FALSE(timing.empty());
    // The last timing value is the end of the song in seconds, so an end at 2.5 would give 120000
    // samples. The cast drops any fraction.
    song_samples_ = static_cast<long long>(RATE * timing.back());
  }
  void TearDown() override {
    // A render that is still going uses the track and the folder, so it has to end before either
    // is taken down. The controller is missing when an assertion stopped SetUp early, as TearDown
    // runs even then.
    if (controller_ != nullptr) DispatchMessagesUntil([this] { return !singer_->IsRenderingToFile(); });
    Config::GetInstance().SetDefaultChooserDir(saved_folder_);
    Config::GetInstance().SetNeedingToCreateLabFile(saved_lab_);
    PanelControllerTest::TearDown();
  }

  juce::File Folder() const { return juce::File(juce::String(dir_.Path().string())); }
  juce::File Target() const { return Folder().getChildFile("song.wav"); }
  ProgressComponent& Progress() { return *controller_->progress_panel_; }
  size_t SaveFileCalls() const { return FakeEngine::Get().Calls("SaveFile").size(); }
  // Runs the message loop until the render has ended and the progress timer has had its turn.
  void WaitForRender() {
    DispatchMessagesUntil([this] { return !singer_->IsRenderingToFile(); });
    // The timer's work is done by a direct call, so the tests need not wait for the real interval
    // to pass.
    controller_->timerCallback(PanelController::RENDER_PROGRESS_TIMER);
  }
  // Five timing values per phoneme, the fifth being its end.
  void SetPhonemes(const std::vector<std::string>& names, const std::vector<double>& ends) {
    // An end of 0.5 becomes 0.46, 0.47, 0.48, 0.49 and 0.50. The ends must lie more than 0.04
    // apart for the times to keep rising, and there must be as many of them as names.
    std::vector<double> times;
    for (double end : ends) {
      for (int state = 4; state >= 0; --state) times.push_back(end - 0.01 * state);
    }
    singer_->default_elapsed_time_ = times;
    singer_->elapsed_time_ = times;
    singer_->phoneme_sequence_ = names;
  }

  TempDir dir_;
  // Length of the whole song, from which the short renders are counted back.
  long long song_samples_ = 0;
  juce::String saved_folder_;
  bool saved_lab_ = false;
};

TEST_F(WavExportTest, TheDialogStartsFromTheSettingsAndCoversTheEditor) {
  // Set explicitly, so the ticked option in the dialog can be traced to the setting.
  Config::GetInstance().SetNeedingToCreateLabFile(true);
  controller_->OpenWavExportDialog();
  DialogBasePanel& panel = *controller_->dialog_panel_;
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.isAlwaysOnTop());
  EXPECT_EQ(panel.getBounds(), controller_->getLocalBounds());
  auto* dialog = dynamic_cast<ExportSettingComponent*>(panel.Content());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetPathField()->getName(), "FilePathLabel");
  EXPECT_EQ(dialog->GetPathField()->getText(), Folder().getChildFile("export.wav").getFullPathName());
  EXPECT_TRUE(dialog->GetTimingOption()->getToggleState());
  EXPECT_EQ(dialog->GetBitDepthBox()->getSelectedId(), 16);
  EXPECT_EQ(dialog->GetConfirmButton().getButtonText(), "Export");

  const juce::Image shot = WriteSnapshot(controller_->createComponentSnapshot(controller_->getLocalBounds(), true, 1.0f),
                                         juce::File(DW_SNAPSHOT_DIR), "plugin_wav_export_dialog.png");
  EXPECT_EQ(shot.getWidth(), 1024);

  // Cancel has to undo both the visibility and the always-on-top state, and it must not reach the
  // engine.
  dialog->GetCancelButton().onClick();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.isAlwaysOnTop());
  EXPECT_EQ(SaveFileCalls(), 0u);
}

TEST_F(WavExportTest, BitDepthsMapToTheEngineSampleTypes) {
  struct Case {
    int bits;
    size_t type;
  };
  // Depths other than 24 and 32 fall back to type 0, the one for 16 bits, so 8 and 0 do not fail.
  const Case cases[] = {{16, 0}, {24, 1}, {32, 2}, {8, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PanelController::WavSampleType(c.bits), c.type) << c.bits;

  controller_->OpenWavExportDialog();
  auto* dialog = dynamic_cast<ExportSettingComponent*>(controller_->dialog_panel_->Content());
  ASSERT_NE(dialog, nullptr);
  // The fields are filled without notification, so the values reach the export just through the
  // confirm button.
  dialog->GetPathField()->setText(Target().getFullPathName(), juce::dontSendNotification);
  dialog->GetBitDepthBox()->setSelectedId(24, juce::dontSendNotification);
  dialog->GetConfirmButton().onClick();
  EXPECT_FALSE(controller_->dialog_panel_->isVisible());
  ASSERT_EQ(SaveFileCalls(), 1u);
  // The fake engine records its arguments as doubles; 1.0 is the type that 24 bits map to.
  EXPECT_EQ(FakeEngine::Get().Calls("SaveFile")[0].numbers, std::vector<double>{1.0});
  WaitForRender();
  EXPECT_TRUE(Target().existsAsFile());
}

TEST_F(WavExportTest, LabelFilesMergeInnerPauseRunsButNeverTheLastRow) {
  struct Case {
    const char* name;
    std::vector<std::string> phonemes;
    std::vector<double> ends;
    juce::StringArray lines;
  };
  // Times are in units of 100 nanoseconds, so 0.5 s is written as 5000000. In the second case "br"
  // and "sil" from 1.0 to 1.4 become a single "pau" row. In the first the same pair stays two
  // rows, because its "sil" is the last row. The leading "sil" keeps its name.
  const Case cases[] = {
      {"trailing pause alone",
       {"sil", "a", "br", "sil"},
       {0.5, 1.0, 1.2, 2.0},
       {"0 5000000 sil", "5000000 10000000 a", "10000000 12000000 pau", "12000000 20000000 pau"}},
      {"inner pauses merged",
       {"sil", "a", "br", "sil", "k", "o"},
       {0.5, 1.0, 1.2, 1.4, 1.6, 2.0},
       {"0 5000000 sil", "5000000 10000000 a", "10000000 14000000 pau", "14000000 16000000 k",
        "16000000 20000000 o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPhonemes(c.phonemes, c.ends);
    controller_->ExportWav(Target().getFullPathName(), true, 16);
    WaitForRender();
    // The label file takes the name of the wav file and lies beside it, so song.wav gives
    // song.lab.
    const juce::File lab = Folder().getChildFile("song.lab");
    EXPECT_EQ(juce::StringArray::fromLines(lab.loadFileAsString().trimEnd()), c.lines);
    EXPECT_TRUE(lab.loadFileAsString().endsWith("\n"));
    EXPECT_TRUE(Target().existsAsFile());
  }
}

TEST_F(WavExportTest, ExportProblemsAreShownAndTheSettingIsKept) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    juce::String path;
    bool lab;
    const char* status;
    bool rendered;
  };
  // The case that does render has to stay last: it leaves song.wav behind, and the cases before it
  // expect no such file.
  const Case cases[] = {
      {"empty path", [] {}, "", true, "", false},
      {"relative path", [] {}, "song.wav", false, "Failed to export wav", false},
      {"folder", [] {}, Folder().getFullPathName(), true, "Failed to export wav", false},
      {"no song end",
       [this] {
         // With the known end time marked invalid the export has to ask the engine again, and the
         // refusal below leaves it without an end.
         singer_->is_end_time_valid_ = false;
         RefuseNextCall("GetParameters");
       },
       Target().getFullPathName(), false, "Failed to export wav", false},
      {"label file impossible", [this] { singer_->phoneme_sequence_.clear(); }, Target().getFullPathName(), true,
       "Failed to export lab file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting starts as the opposite of what is asked for, so finding the asked value proves
    // that ExportWav stored it, even where the export then fails.
    Config::GetInstance().SetNeedingToCreateLabFile(!c.lab);
    controller_->SendMessageToStatusBar(StatusBar::MESSAGE_NONE, "");
    c.arrange();
    // The fake engine keeps its calls from case to case, so the difference is compared and not the
    // total.
    const size_t calls = SaveFileCalls();
    controller_->ExportWav(c.path, c.lab, 16);
    EXPECT_EQ(Config::GetInstance().GetNeedingToCreateLabFile(), c.lab);
    EXPECT_EQ(SaveFileCalls() - calls, c.rendered ? 1u : 0u);
    WaitForRender();
    EXPECT_EQ(StatusText(), c.status);
    EXPECT_EQ(Target().existsAsFile(), c.rendered);
    EXPECT_FALSE(Folder().getChildFile("song.lab").exists());
  }
}

TEST_F(WavExportTest, OnlyACompleteRenderReplacesTheTarget) {
  struct Case {
    const char* name;
    long long short_count;  // -1: the whole song
    unsigned long status;
    bool replaced;
  };
  // One missing sample is accepted and two are not. An engine failure keeps the old file even when
  // the sample count is full.
  const Case cases[] = {
      {"whole song", -1, 0, true},
      {"one sample short", song_samples_ - 1, 0, true},
      {"two samples short", song_samples_ - 2, 0, false},
      {"engine failure", -1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Target().replaceWithText("old"));
    FakeEngine::Get().SetShortCount(c.short_count);
    // The status is tied to the number of a call, counted from one. After two Synthesize calls in
    // earlier cases, it is set for the third, which is the one this export makes.
    FakeEngine::Get().SetStatus("Synthesize", static_cast<int>(FakeEngine::Get().Calls("Synthesize").size()) + 1,
                                c.status);
    // Written by the listener on the render thread and read here, hence atomic.
    std::atomic<bool> flagged_at_begin{false};
    dwtest::TrackChangeRecorder recorder(*singer_);
    recorder.on = [&](const std::string& notice) {
      // The render must already be marked as an export when its start is announced, or listeners
      // would take it for a plain freeze.
      if (notice == "freeze begin") flagged_at_begin = singer_->IsRenderingToFile();
    };
    controller_->ExportWav(Target().getFullPathName(), false, 16);
    EXPECT_TRUE(Progress().isVisible());
    EXPECT_EQ(Progress().total_, static_cast<std::uint64_t>(song_samples_));
    EXPECT_EQ(Progress().command_id_, PanelController::STOP_RENDERING);
    EXPECT_EQ(Progress().title_, "Synthesizing now....");
    EXPECT_TRUE(controller_->isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
    WaitForRender();
    EXPECT_TRUE(flagged_at_begin);
    // The old content is three bytes long, so a larger file has to be the new one.
    EXPECT_EQ(Target().getSize() > 3, c.replaced);
    EXPECT_FALSE(Progress().isVisible());
    // The target alone may remain; a leftover temporary file would make it two.
    EXPECT_EQ(Folder().getNumberOfChildFiles(juce::File::findFiles), 1);
  }
  // The fake engine is shared through Get(), so the limit would otherwise carry over into later
  // tests.
  FakeEngine::Get().SetShortCount(-1);
}

TEST_F(WavExportTest, CancellingLeavesTheTargetUntouched) {
  ASSERT_TRUE(Target().replaceWithText("old"));
  Gate begun;
  Gate release;
  dwtest::TrackChangeRecorder recorder(*singer_);
  recorder.on = [&](const std::string& notice) {
    if (notice != "freeze begin") return;
    // The listener runs on the render thread. It reports that the render has begun and then blocks
    // it there, so the stop is sure to arrive before any sound is finished.
    begun.Open();
    release.Wait();
  };
  controller_->ExportWav(Target().getFullPathName(), false, 16);
  begun.Wait();
  // The render is held at its start until the engine has been told to stop.
  std::thread releaser([&release] {
    while (FakeEngine::Get().Calls("Stop").empty()) std::this_thread::yield();
    // The release comes from a thread of its own, because this one is inside handleCommandMessage
    // when Stop reaches the engine. Opening the gate earlier could let the short song finish and
    // replace the target.
    release.Open();
  });
  controller_->handleCommandMessage(PanelController::STOP_RENDERING);
  releaser.join();
  WaitForRender();
  EXPECT_EQ(Target().loadFileAsString(), "old");
  EXPECT_EQ(Folder().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(WavExportTest, ARefusedStartLeavesNoTemporaryFileAndSaysSoLast) {
  RefuseNextCall("SaveFile");
  controller_->ExportWav(Target().getFullPathName(), false, 16);
  EXPECT_FALSE(singer_->IsRenderingToFile());
  // Starting an export may touch the status bar as well, so the error has to be the message that
  // remains at the end.
  EXPECT_EQ(StatusText(), "Failed to export wav");
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_FALSE(Progress().isVisible());
  // Neither the target nor a temporary file may exist, as nothing was there before.
  EXPECT_EQ(Folder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

// The two states are set by hand and no real render runs. ExportWav then has to show the progress
// panel for the work under way without a further Synthesize call.
TEST_F(WavExportTest, ARunningFreezeOrExportIsFollowedNotStartedAgain) {
  for (const bool freezing : {true, false}) {
    SCOPED_TRACE(freezing ? "freeze" : "export");
    if (freezing) {
      singer_->freeze_state_ = 1;
    } else {
      singer_->is_rendering_to_file_ = true;
    }
    const size_t calls = FakeEngine::Get().Calls("Synthesize").size();
    controller_->ExportWav(Target().getFullPathName(), false, 16);
    EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), calls);
    EXPECT_TRUE(Progress().isVisible());
    EXPECT_TRUE(controller_->isTimerRunning(PanelController::RENDER_PROGRESS_TIMER));
    singer_->freeze_state_ = 0;
    singer_->is_rendering_to_file_ = false;
    // With both states cleared, a single turn of the timer is enough to hide the panel, which also
    // readies the next round.
    controller_->timerCallback(PanelController::RENDER_PROGRESS_TIMER);
    EXPECT_FALSE(Progress().isVisible());
  }
  EXPECT_FALSE(Target().exists());
}

}  // namespace
}  // namespace dwtest
