/*
 * Drives the mixdown and per-track WAV exports of a main component through their dialogs and reads
 * the written files back. A fixture builds a small project, answers each dialog through recorded
 * message boxes and replaces the export runner, so a job renders synchronously and its starting
 * state can be inspected. The tests then compare file names, lengths, onsets and sample sums with
 * values derived from the project, and check that graph, play head and transport come back
 * afterwards. The last test renders on a second thread while a simulated device thread keeps
 * calling the audio callback, with a probe node in the graph noting who renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "standalone/audio/plain_audio_processor.h"
#include "standalone/shell/main_component.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {
namespace {

// The expected sample counts below rest on this rate: 48000 samples are one second of a file
// written at the project's own rate.
constexpr double kProjectRate = 48000.0;
constexpr int kDeviceBlock = 512;

// The first sample of any channel that is not silent; -1 for none.
int FirstSound(const juce::AudioBuffer<float>& samples) {
  // Samples are the outer loop and channels the inner one, so the result is the earliest sound
  // over all channels, not the first sound of channel 0. The comparison is exact: even the
  // faintest non-zero sample counts as sound.
  for (int i = 0; i < samples.getNumSamples(); ++i) {
    for (int channel = 0; channel < samples.getNumChannels(); ++channel) {
      if (samples.getSample(channel, i) != 0.0f) return i;
    }
  }
  return -1;
}

// The samples of a range of `seconds`, rendered in whole blocks until past its end.
int RenderedLength(double seconds) { return (static_cast<int>(seconds * kProjectRate) / kDeviceBlock + 1) * kDeviceBlock; }

// What the export job found when it started.
struct JobStart {
  // Filled in by the fixture's runner before it calls Render, so the values show what was set up
  // for the job and not what the job did itself.
  bool non_realtime = false;
  bool own_play_head = false;
  // The export folder's files at that moment. Label files listed here were therefore written
  // before the first block was rendered.
  juce::StringArray files;
};

// A main component without an audio device over the fake engine, prepared at 48 kHz (unless `prepare_` is off,
// as before any device opened), with singer track 0
// singing two notes from 2 s to 3 s and audio track 1 playing a 3 s index ramp from 1 s. Export jobs run on
// the calling thread.
class WavExportTest : public WrapperTest {
 protected:
  // The order matters: the settings name the export folder before the component exists, the tracks
  // are added before their content, and the runner is replaced last. The ramp is written beside
  // the export folder, not in it, so FolderContent lists nothing until a test exports.
  void SetUp() override {
    WrapperTest::SetUp();
    folder_ = juce::File(temp_.Path().string()).getChildFile("exports");
    ASSERT_TRUE(folder_.createDirectory());
    WriteSettings({{"send_report", false}, {"default_chooser_dir", folder_.getFullPathName()}});
    main_ = std::make_unique<MainComponent>(manager_, false, false);
    main_->SetMessageBoxes(boxes_);
    // Read only here, so a derived fixture has to clear the flag before it calls this SetUp.
    if (prepare_) main_->prepareToPlay(kDeviceBlock, kProjectRate);
    voice_ = AddCatalogueVoice(main_->GetVoiceCatalogue(), "a.voice");
    ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, true, -1, {}));
    SingTwoNotes(*Controller().GetSingerProcessor(0), voice_);
    ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, true, -1, {}));
    ramp_ = WriteSoundFile(temp_, "ramp.wav", 48000, 3 * 48000);
    ASSERT_TRUE(Controller().AddEvent(1, ramp_, 1.0));
    DispatchPendingMessages();
    // Runs the job inside the call that starts it, so the file is finished, or the failure
    // reported, by the time the Export helpers return. A test that installs its own runner
    // replaces this one, and then jobs_ and job_start_ stay untouched.
    main_->SetExportRunner([this](std::unique_ptr<AudioController>& controller, HostAudioPlayHead& head,
                                  const ExportWAVSettings& settings,
                                  std::function<void(bool, const juce::String&)> ended) {
      ++jobs_;
      job_start_.non_realtime = Controller().GetGraph().isNonRealtime();
      // Both halves are needed: the graph must follow the play head handed to the job, and that
      // head must not be the transport's, or rendering would move the user's position.
      job_start_.own_play_head = Controller().GetGraph().getPlayHead() == &head && &head != &Controller().GetPlayHead();
      job_start_.files = FolderContent();
      const juce::String failure =
          ExportWAVRenderer(controller, head, settings).Render([this] { return cancel_job_; }, [](double) {});
      // The same flag that Render polls is reported as the outcome, so a cancelled job ends as
      // cancelled whatever text Render returned.
      ended(cancel_job_, failure);
    });
  }
  void TearDown() override {
    // The component goes first, while the command manager and message boxes it refers to are still
    // alive. Messages still queued after that are then dispatched before the voice folder and
    // settings are removed.
    main_.reset();
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    RemoveSettings();
    RemoveShellFiles();
    WrapperTest::TearDown();
  }

  AudioController& Controller() { return main_->GetAudioController(); }
  // The end of the latest-ending track.
  double ProjectEnd() {
    double end = 0.0;
    for (int track = 0; track < Controller().GetNumTracks(); ++track) end = std::max(end, Controller().GetTrackTime(track));
    return end;
  }
  // A position without a time reads as -1, which matches no position these tests set.
  double Position() { return Controller().GetPlayHead().getPosition()->getTimeInSeconds().orFallback(-1.0); }

  // Lists plain files only and does not descend, so an export into a subfolder does not appear.
  // Sorting, with case respected, lets tests compare the whole list whatever order the file system
  // returns.
  juce::StringArray FolderContent() const {
    juce::StringArray names;
    for (const juce::File& file : folder_.findChildFiles(juce::File::findFiles, false)) names.add(file.getFileName());
    names.sort(false);
    return names;
  }

  // Opens the mixdown dialog and answers it with `result` once `choose` has set its controls.
  void ExportMixdown(int result, const std::function<void(WavExportSettingComponent&)>& choose = {}) {
    // Taken before the dialog opens, because `choose` may move the loop afterwards; the dialog
    // must hold the range from this moment.
    const juce::Range<double> opened = Controller().GetLoopRange();
    main_->ExportWAVFile();
    // Expects exactly one recorded dialog, which is why the list is cleared at the end. Otherwise
    // a second export in the same test would fail here. A failed ASSERT leaves only this helper;
    // the calling test carries on.
    ASSERT_EQ(boxes_.dialogs.size(), 1u);
    WavExportSettingComponent* dialog = main_->GetWavExportSettingComponent();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(boxes_.dialogs[0].title, "Export Settings");
    EXPECT_EQ(boxes_.dialogs[0].content, dialog);
    EXPECT_EQ(dialog->loop_range_, opened);
    if (choose) choose(*dialog);
    // Answering the dialog is what starts the job: 1 is OK and 0 is Cancel. With the fixture's
    // runner, the whole render happens inside this call.
    boxes_.dialogs[0].finished(result);
    boxes_.dialogs.clear();
  }

  // The counterpart of ExportMixdown for the per-track dialog, with the same one-dialog rule and
  // the same results, but without the check of the loop range.
  void ExportPerTrack(int result, const std::function<void(WavPerTrackExportSettingComponent&)>& choose = {}) {
    main_->ExportWAVFilePerTrack();
    ASSERT_EQ(boxes_.dialogs.size(), 1u);
    WavPerTrackExportSettingComponent* dialog = main_->GetWavPerTrackExportSettingComponent();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(boxes_.dialogs[0].title, "Export Settings");
    EXPECT_EQ(boxes_.dialogs[0].content, dialog);
    if (choose) choose(*dialog);
    boxes_.dialogs[0].finished(result);
    boxes_.dialogs.clear();
  }

  // Every track wired to the output and none bypassed, and the graph realtime with the transport's play head.
  void ExpectPlaybackRestored() {
    juce::AudioProcessorGraph& graph = Controller().GetGraph();
    EXPECT_FALSE(graph.isNonRealtime());
    EXPECT_EQ(graph.getPlayHead(), &Controller().GetPlayHead());
    int outputs = 0;
    for (const auto& connection : graph.getConnections()) {
      outputs += connection.destination.nodeID == Controller().GetOutputNode()->nodeID ? 1 : 0;
    }
    // Two connections per track, one for each stereo channel: the fixture's two tracks give 4, a
    // third makes it 6. A track left unwired by a per-track export lowers the count, and a
    // leftover connection raises it.
    EXPECT_EQ(outputs, 2 * Controller().GetNumTracks());
    for (int track = 0; track < Controller().GetNumTracks(); ++track) {
      EXPECT_FALSE(Controller().GetTrackNode(track)->isBypassed()) << track;
    }
  }

  juce::ApplicationCommandManager manager_;
  RecordingMessageBoxes boxes_;
  juce::File folder_;
  std::string ramp_;
  juce::ValueTree voice_;
  std::unique_ptr<MainComponent> main_;
  bool prepare_ = true;
  // Counts jobs run by the fixture's runner, so 0 proves that a dismissed dialog rendered nothing.
  int jobs_ = 0;
  // Holds the latest job only; each new job overwrites it.
  JobStart job_start_;
  // Set before an export, it makes the first poll in Render already ask for cancellation.
  bool cancel_job_ = false;
};

TEST_F(WavExportTest, NothingOpensForAProjectWithoutLength) {
  const std::pair<const char*, std::function<void(AudioController&)>> cases[] = {
      {"no tracks", [](AudioController& c) { c.ResetAudioState(); }},
      {"an audio track without clips",
       [](AudioController& c) {
         c.ResetAudioState();
         // A failed ASSERT in here returns from the lambda only, and the loop below would go on
         // with its checks.
         ASSERT_TRUE(c.AddTrack(ITrackControl::AUDIO, true, -1, {}));
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    make(Controller());
    main_->ExportWAVFile();
    main_->ExportWAVFilePerTrack();
    EXPECT_TRUE(boxes_.dialogs.empty());
    EXPECT_EQ(main_->GetWavExportSettingComponent(), nullptr);
    EXPECT_EQ(main_->GetWavPerTrackExportSettingComponent(), nullptr);
  }
}

TEST_F(WavExportTest, OpeningStopsPlaybackQuietlyAndTheExportLeavesTheTransportAsItWas) {
  RecordingPlayListener listener;
  for (const bool perTrack : {false, true}) {
    SCOPED_TRACE(perTrack);
    Controller().SetPlayPosition(1.5);
    // Started without notification and before the listener is added, so whatever the listener
    // records can only come from the export.
    Controller().TransportPlay(true, juce::dontSendNotification);
    Controller().AddPlayControlListener(&listener);
    if (perTrack) {
      ExportPerTrack(1);
    } else {
      ExportMixdown(1);
    }
    // Removed in each pass, because the listener is a local of this test while the controller
    // lives on until TearDown.
    Controller().RemovePlayControlListener(&listener);
    EXPECT_TRUE(listener.events.isEmpty()) << listener.events.joinIntoString(", ");
    EXPECT_FALSE(Controller().IsPlaying());
    // The job rendered on its own play head, so the transport still stands at 1.5 s although
    // playback was stopped.
    EXPECT_DOUBLE_EQ(Position(), 1.5);
    EXPECT_TRUE(job_start_.non_realtime);
    EXPECT_TRUE(job_start_.own_play_head);
    ExpectPlaybackRestored();
  }
  EXPECT_EQ(jobs_, 2);
}

TEST_F(WavExportTest, NoWindStartsOrMovesWhileTheJobRenders) {
  const juce::KeyPress plus(juce::KeyPress::numberPadAdd);
  juce::ApplicationCommandInfo info(8202);
  info.setInfo("Fast Forward", {}, "Transport", juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks);
  // The command has to be registered before a key is mapped to it, since the key mappings take
  // keys only for commands the manager knows.
  manager_.registerCommand(info);
  manager_.getKeyMappings()->addKeyPress(8202, plus);
  // Reports the mapped key as held down throughout, so a refusal to wind during the job cannot be
  // explained by a released key.
  main_->SetKeyState([&plus](const juce::KeyPress& key) { return key == plus; });
  Controller().SetPlayPosition(1.5);
  main_->SetExportRunner([this](std::unique_ptr<AudioController>& controller, HostAudioPlayHead& head,
                                const ExportWAVSettings& settings,
                                std::function<void(bool, const juce::String&)> ended) {
    juce::ApplicationCommandTarget::InvocationInfo down(8202);
    down.isKeyDown = true;
    down.commandFlags = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;
    // Tries both ways in: the key press must not start the timer, and a timer tick that arrives
    // anyway must not move the position.
    main_->perform(down);
    EXPECT_FALSE(main_->isTimerRunning(MainComponent::FAST_FORWARD_TIMER));
    main_->timerCallback(MainComponent::FAST_FORWARD_TIMER);
    EXPECT_DOUBLE_EQ(Position(), 1.5);
    ended(false, ExportWAVRenderer(controller, head, settings).Render([] { return false; }, [](double) {}));
  });
  ExportMixdown(1);
  EXPECT_DOUBLE_EQ(Position(), 1.5);
}

TEST_F(WavExportTest, TheNextDialogStartsWithTheLastFormatAndAFinishedExportSaysWhere) {
  const juce::File file = folder_.getChildFile("mix.wav");
  ExportMixdown(1, [&file](WavExportSettingComponent& dialog) {
    EXPECT_TRUE(dialog.file_path_label_->isEditableOnSingleClick()) << "the location takes typing at a click";
    dialog.file_path_label_->setText(file.getFullPathName(), juce::sendNotification);
    dialog.bit_depth_box_.setSelectedId(24);
    dialog.sample_rate_box_.setSelectedId(44100);
    dialog.channel_box_.setSelectedId(1);
  });
  ASSERT_TRUE(file.existsAsFile());
  EXPECT_EQ(main_->GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_INFORMATION);
  EXPECT_EQ(main_->GetStatusBar()->GetMessageText(), "Exported to " + file.getFullPathName());
  for (const bool perTrack : {false, true}) {
    SCOPED_TRACE(perTrack ? "per track" : "mixdown");
    // Generic, because the two dialogs are separate types that share these three controls. Both
    // are answered with 0, so nothing is rendered and only the starting values are looked at.
    const auto check = [](auto& dialog) {
      EXPECT_EQ(dialog.bit_depth_box_.getSelectedId(), 24);
      EXPECT_EQ(dialog.sample_rate_box_.getSelectedId(), 44100);
      EXPECT_EQ(dialog.channel_box_.getSelectedId(), 1);
    };
    if (perTrack) {
      ExportPerTrack(0, check);
    } else {
      ExportMixdown(0, check);
    }
  }
}

TEST_F(WavExportTest, TheChosenFormatAndTheLoopAsOpenedReachTheFile) {
  // Half a second is 24000 samples at 48 kHz. Whole blocks make that 47 * 512 = 24064, or about
  // 22109 samples at 44.1 kHz, between the two bounds checked below.
  Controller().SetLoopRange({1.5, 2.0});
  ExportMixdown(1, [this](WavExportSettingComponent& dialog) {
    Controller().SetLoopRange({0.0, 0.25});  // moved while the dialog is open
    dialog.bit_depth_box_.setSelectedId(24);
    dialog.sample_rate_box_.setSelectedId(44100);
    dialog.channel_box_.setSelectedId(1);
    EXPECT_TRUE(dialog.between_loop_button_.getToggleState());
  });
  // The path was left as proposed: export.wav in the folder that the settings name.
  const juce::File file = folder_.getChildFile("export.wav");
  double rate = 0.0;
  int bits = 0;
  const juce::AudioBuffer<float> written = ReadWavFile(file, &rate, &bits);
  EXPECT_EQ(rate, 44100.0);
  EXPECT_EQ(bits, 24);
  EXPECT_EQ(written.getNumChannels(), 1);
  // Half a second in whole blocks at 48 kHz, converted, and what the converter still held.
  EXPECT_GE(written.getNumSamples(), 22050);
  EXPECT_LE(written.getNumSamples(), 22050 + 2 * kDeviceBlock);
  // Quoted for the shell, so a space in the temporary path does not split it.
  const std::string path = "'" + file.getFullPathName().toStdString() + "'";
  // Reads the header with a separate program, so the format does not rest on the test's own reader
  // alone.
  EXPECT_EQ(CommandOutput("soxi -r " + path + " && soxi -c " + path + " && soxi -b " + path), "44100\n1\n24\n");
}

TEST_F(WavExportTest, TheRangeIsTheLoopAsOpenedOrTheWholeProjectAsItIsAtTheEnd) {
  Controller().SetMute(0, true);  // the ramp's onset alone shows where the file starts
  struct Case {
    const char* name;
    bool between_loop;
    int first_sound;     // the ramp starts at 1 s of the project
    double seconds;      // the range's length
  };
  // In the loop from 0.5 s to 1.5 s the ramp's start at 1 s lies half a second in: sample 24000,
  // with RenderedLength(1.0) = 94 * 512 = 48128 in all. The entire project puts it at 48000 and
  // runs for 657 * 512 = 336384 samples.
  const Case cases[] = {{"between loop", true, 24000, 1.0}, {"entire project", false, 48000, 7.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controller().SetLoopRange({0.5, 1.5});
    ExportMixdown(1, [&](WavExportSettingComponent& dialog) {
      // Holds none of the ramp, so a job that took the loop as it stands at OK would write a
      // silent file and FirstSound would return -1.
      Controller().SetLoopRange({0.0, 0.25});
      // A clip added while the dialog is open moves the project's end to 7 s.
      ASSERT_TRUE(Controller().AddEvent(1, ramp_, 4.0));
      dialog.bit_depth_box_.setSelectedId(32);
      dialog.entire_project_button_.setToggleState(!c.between_loop, juce::sendNotification);
      dialog.file_path_label_->setText(folder_.getChildFile(c.name).getFullPathName(), juce::sendNotification);
    });
    const juce::AudioBuffer<float> written = ReadWavFile(folder_.getChildFile(juce::String(c.name) + ".wav"));
    EXPECT_EQ(written.getNumChannels(), 2);
    EXPECT_EQ(written.getNumSamples(), RenderedLength(c.seconds));
    EXPECT_EQ(FirstSound(written), c.first_sound);
    // The second pass adds the same clip at 4 s again, and the end stays at 4 + 3 = 7 s.
    EXPECT_EQ(ProjectEnd(), 7.0);
  }
}

TEST_F(WavExportTest, AMissingFolderIsMadeAndAFileThatCannotBeWrittenIsReported) {
  // A new user without a Documents folder keeps the proposed path.
  const juce::File proposed = folder_.getChildFile("Documents").getChildFile("export.wav");
  ExportMixdown(1, [&](WavExportSettingComponent& dialog) {
    dialog.file_path_label_->setText(proposed.getFullPathName(), juce::sendNotification);
  });
  EXPECT_TRUE(proposed.existsAsFile());
  EXPECT_TRUE(boxes_.shown.isEmpty());

  const juce::File blocked = folder_.getChildFile("plain.txt");
  ASSERT_TRUE(blocked.replaceWithText("a file, not a folder"));
  // Its parent is a regular file, so neither the folder nor the file can be created, whatever
  // rights the test runs with.
  const juce::File impossible = blocked.getChildFile("export.wav");
  ExportMixdown(1, [&](WavExportSettingComponent& dialog) {
    dialog.file_path_label_->setText(impossible.getFullPathName(), juce::sendNotification);
  });
  EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|Failed to write the WAV file:\n" + impossible.getFullPathName()));
  // A failed job must hand the graph back just as a successful one does.
  ExpectPlaybackRestored();
}

TEST_F(WavExportTest, ATypedPathGetsTheWavExtensionUnlessItEndsInIt) {
  struct Case {
    const char* typed;
    const char* written;
  };
  // The ending is compared with case respected: "mix.WAV" does not count as having it and gets a
  // second one, while "take.wav" is kept as typed.
  for (const Case c : {Case{"mix", "mix.wav"}, Case{"mix.WAV", "mix.WAV.wav"}, Case{"take.wav", "take.wav"}}) {
    SCOPED_TRACE(c.typed);
    ExportMixdown(1, [&](WavExportSettingComponent& dialog) {
      dialog.file_path_label_->setText(folder_.getChildFile(c.typed).getFullPathName(), juce::sendNotification);
    });
    EXPECT_TRUE(FolderContent().contains(c.written)) << FolderContent().joinIntoString(", ");
  }
  // One file per typed path, so nothing was also written under the name without the added
  // extension.
  EXPECT_EQ(FolderContent().size(), 3);
}

TEST_F(WavExportTest, CancelledDialogsRenderNothingAndACancelledJobStillRestoresPlayback) {
  // Fixes the stored label option to off, so that the tick in the dismissed dialog below would
  // show if it were saved.
  WriteSettings({{"send_report", false}, {"default_chooser_dir", folder_.getFullPathName()},
                 {"need_to_create_lab_file", false}});
  ExportMixdown(0);
  ExportPerTrack(0, [](WavPerTrackExportSettingComponent& dialog) {
    dialog.export_timing_data_button_->setToggleState(true, juce::sendNotification);
  });
  EXPECT_EQ(jobs_, 0);
  EXPECT_FALSE(Config::GetInstance().GetNeedingToCreateLabFile()) << "stored on OK only";
  EXPECT_FALSE(Controller().GetGraph().isNonRealtime());

  cancel_job_ = true;
  ExportMixdown(1);
  EXPECT_EQ(jobs_, 1);
  // The cancelled job leaves no partial file behind.
  EXPECT_TRUE(FolderContent().isEmpty());
  ExpectPlaybackRestored();
}

// Three tracks: singer "a/b", audio "Drums", singer "ab" singing the same song as the first.
class WavPerTrackExportTest : public WavExportTest {
 protected:
  void SetUp() override {
    WavExportTest::SetUp();
    ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, true, -1, {}));
    SingTwoNotes(*Controller().GetSingerProcessor(2), voice_);
    DispatchPendingMessages();
    // The slash cannot stand in a file name and is dropped, so tracks 0 and 2 both come out as
    // "ab". Only the track number in front keeps 0_ab.wav and 2_ab.wav apart.
    Controller().SetTrackName(0, "a/b");
    Controller().SetTrackName(1, "Drums");
    Controller().SetTrackName(2, "ab");
  }

  // The ticks of the tracks and the label option.
  std::function<void(WavPerTrackExportSettingComponent&)> Choose(std::vector<bool> ticks, bool labels) {
    // Captures by value, because the returned function runs after Choose and its parameters are
    // gone.
    return [ticks, labels](WavPerTrackExportSettingComponent& dialog) {
      // One tick per track, in track order; a list of another length stops here before any button
      // is touched.
      ASSERT_EQ(dialog.track_buttons_.size(), ticks.size());
      for (size_t i = 0; i < ticks.size(); ++i) {
        dialog.track_buttons_[i]->setToggleState(ticks[i], juce::sendNotification);
      }
      dialog.export_timing_data_button_->setToggleState(labels, juce::sendNotification);
      dialog.bit_depth_box_.setSelectedId(32);
    };
  }
};

TEST_F(WavPerTrackExportTest, ChosenTracksGetNumberedFilesAndSingerTracksTheirLabelsFirst) {
  Controller().SetLoopRange({1.5, 2.5});
  ExportPerTrack(1, Choose({true, false, true}, true));
  EXPECT_EQ(FolderContent(), juce::StringArray({"0_ab.lab", "0_ab.wav", "2_ab.lab", "2_ab.wav"}));
  EXPECT_EQ(job_start_.files, juce::StringArray({"0_ab.lab", "2_ab.lab"})) << "labels before the first block";
  EXPECT_TRUE(Config::GetInstance().GetNeedingToCreateLabFile());

  // The labels count from the song's start, not from the exported range's.
  juce::StringArray lines;
  // Trimmed first, so a closing line break does not become an empty last line, which is the one
  // examined below.
  lines.addLines(folder_.getChildFile("0_ab.lab").loadFileAsString().trim());
  ASSERT_GT(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("0 ")) << lines[0];
  // Split at spaces, a line gives its start, its end and then the label, so index 1 is the end
  // time.
  const juce::StringArray last = juce::StringArray::fromTokens(lines[lines.size() - 1], " ", "");
  // Times count in units of 100 ns: 3 s * 10,000,000 = 30000000. Labels cut to the exported loop,
  // which ends at 2.5 s, would stop short of this.
  EXPECT_GE(last[1].getLargeIntValue(), 30000000) << "the song ends at 3 s";
  EXPECT_EQ(folder_.getChildFile("2_ab.lab").loadFileAsString(), folder_.getChildFile("0_ab.lab").loadFileAsString());
  // The audio, unlike the labels, covers only the loop from 1.5 s to 2.5 s.
  EXPECT_EQ(ReadWavFile(folder_.getChildFile("0_ab.wav")).getNumSamples(), RenderedLength(1.0));
}

TEST_F(WavPerTrackExportTest, EachFileHoldsItsTrackAloneOverTheWholeProject) {
  // The last singer's timing is too short for a label file.
  FakeEngine::Get().SetTiming({0.1, 0.2, 0.3, 0.4});
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::SINGER, true, -1, {}));
  SingTwoNotes(*Controller().GetSingerProcessor(3), voice_);
  DispatchPendingMessages();
  Controller().SetTrackName(3, "short");
  std::vector<double> timing;
  Controller().GetSingerProcessor(3)->GetSinger()->GetElapsedTimeParameter(timing, false);
  // Makes sure the short timing reached this singer; with a longer one, the missing label file
  // expected below would prove nothing.
  ASSERT_LT(timing.size(), 5u);

  Controller().SetLoopRange({1.5, 2.5});
  ExportPerTrack(1, [this](WavPerTrackExportSettingComponent& dialog) {
    Choose({true, true, true, true}, true)(dialog);
    dialog.entire_project_button_.setToggleState(true, juce::sendNotification);
  });
  // Track 1 has no label file because it is an audio track, and track 3 because its timing is too
  // short. The latter still gets its WAV file.
  EXPECT_EQ(FolderContent(), juce::StringArray({"0_ab.lab", "0_ab.wav", "1_Drums.wav", "2_ab.lab", "2_ab.wav",
                                                "3_short.wav"}));
  ExpectPlaybackRestored();

  ExportMixdown(1, [](WavExportSettingComponent& dialog) {
    dialog.entire_project_button_.setToggleState(true, juce::sendNotification);
    dialog.bit_depth_box_.setSelectedId(32);
  });
  const juce::AudioBuffer<float> mix = ReadWavFile(folder_.getChildFile("export.wav"));
  ASSERT_EQ(mix.getNumSamples(), RenderedLength(ProjectEnd()));
  std::vector<juce::AudioBuffer<float>> tracks;
  for (const char* name : {"0_ab.wav", "1_Drums.wav", "2_ab.wav", "3_short.wav"}) {
    tracks.push_back(ReadWavFile(folder_.getChildFile(name)));
    // Each track's file runs to the end of the project, not of the track, so index i is the same
    // moment in the tracks and the mix.
    ASSERT_EQ(tracks.back().getNumSamples(), mix.getNumSamples()) << name;
  }
  EXPECT_EQ(FirstSound(tracks[1]), 48000) << "the audio file holds the ramp alone";
  EXPECT_GT(tracks[0].getMagnitude(0, 48000), 0.0f) << "the singer is heard before the ramp";
  for (int channel = 0; channel < 2; ++channel) {
    // Every 97th sample keeps the loop short. As 97 shares no factor with the block size of 512,
    // the checked samples fall at changing places within the blocks.
    for (int i = 0; i < mix.getNumSamples(); i += 97) {
      float sum = 0.0f;
      for (const auto& track : tracks) sum += track.getSample(channel, i);
      // If a track leaked into another's file, it would be counted twice and the sum would exceed
      // the mix. The tolerance covers rounding from adding floats in a different order.
      ASSERT_NEAR(sum, mix.getSample(channel, i), 1e-5f) << channel << " " << i;
    }
  }
}

// As WavExportTest on a machine where no audio device ever opened.
class WavExportWithoutDeviceTest : public WavExportTest {
 protected:
  void SetUp() override {
    // Has to come before the base SetUp, which reads the flag once while building the component.
    prepare_ = false;
    WavExportTest::SetUp();
  }
};

TEST_F(WavExportWithoutDeviceTest, TheFilesCarryTheSongAndTheAudio) {
  Controller().SetTrackName(0, "Voice");
  Controller().SetTrackName(1, "Drums");
  ExportMixdown(1, [](WavExportSettingComponent& dialog) {
    dialog.entire_project_button_.setToggleState(true, juce::sendNotification);
  });
  const juce::AudioBuffer<float> mix = ReadWavFile(folder_.getChildFile("export.wav"));
  EXPECT_EQ(mix.getNumSamples(), RenderedLength(ProjectEnd()));
  // The ramp is silent up to sample 48000, so any sound in this stretch comes from the singer.
  EXPECT_GT(mix.getMagnitude(0, 48000), 0.0f) << "the singer before the ramp";
  EXPECT_TRUE(boxes_.shown.isEmpty());

  ExportPerTrack(1, [](WavPerTrackExportSettingComponent& dialog) {
    for (auto& button : dialog.track_buttons_) button->setToggleState(true, juce::sendNotification);
    dialog.entire_project_button_.setToggleState(true, juce::sendNotification);
  });
  EXPECT_GT(ReadWavFile(folder_.getChildFile("0_Voice.wav")).getMagnitude(0, 48000), 0.0f);
  EXPECT_EQ(FirstSound(ReadWavFile(folder_.getChildFile("1_Drums.wav"))), 48000) << "the ramp from 1 s";
  // Checked first because ExpectPlaybackRestored dereferences the output node.
  ASSERT_NE(Controller().GetOutputNode(), nullptr);
  ExpectPlaybackRestored();
}

// A node that notes which threads render the graph.
class ProbeNode : public PlainAudioProcessor {
 public:
  // Has no input and one stereo output, so it acts as a source in the graph.
  ProbeNode() : PlainAudioProcessor(BusesProperties().withOutput("out", juce::AudioChannelSet::stereo())) {}
  const juce::String getName() const override { return "probe"; }
  void prepareToPlay(double, int) override {}
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override {
    // Writes silence, so the probe adds nothing to the export or to the device's output.
    buffer.clear();
    if (!on_device_thread) {
      ++other_calls;
      return;
    }
    // Expected to stay at 0: during an export the device callback must not reach the graph at all.
    if (exporting) ++device_calls_while_exporting;
    (exported ? device_after : device_before).Open();
  }

  // One copy per thread, false unless the thread sets it. Only the simulated device thread does,
  // so a call from any other thread counts in other_calls.
  static thread_local bool on_device_thread;
  std::atomic<bool> exporting{false};
  std::atomic<bool> exported{false};
  std::atomic<int> device_calls_while_exporting{0};
  std::atomic<int> other_calls{0};
  // Opened by the first device block rendered before the export, and device_after by the first one
  // rendered after it. The test waits on them instead of sleeping.
  Gate device_before;
  Gate device_after;
};

thread_local bool ProbeNode::on_device_thread = false;

TEST_F(WavExportTest, TheDeviceCallbackPlaysSilenceAndStaysOutOfTheGraphWhileTheJobRenders) {
  auto made = std::make_unique<ProbeNode>();
  // The graph takes ownership of the node below, so this reference is how the test reaches the
  // probe's counters and gates afterwards.
  ProbeNode& probe = *made;
  juce::AudioProcessorGraph& graph = Controller().GetGraph();
  const juce::AudioProcessorGraph::NodeID probeId = graph.addNode(std::move(made))->nodeID;
  ASSERT_TRUE(graph.addConnection({{probeId, 0}, {Controller().GetOutputNode()->nodeID, 0}}));
  main_->SetExportRunner([&probe](std::unique_ptr<AudioController>& controller, HostAudioPlayHead& head,
                                   const ExportWAVSettings& settings,
                                   std::function<void(bool, const juce::String&)> ended) {
    probe.exporting = true;
    // The job routes the graph through the message thread, which keeps taking messages while it renders.
    std::future<juce::String> job = std::async(std::launch::async, [&] {
      return ExportWAVRenderer(controller, head, settings).Render([] { return false; }, [](double) {});
    });
    while (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) DispatchPendingMessages();
    // Reached only once the job is ready. Waiting here without dispatching messages would block
    // the thread that the job needs for its routing, and neither would finish.
    const juce::String failure = job.get();
    // Cleared before `ended` is called, so device blocks that reach the graph again after playback
    // is restored are not counted as intrusions.
    probe.exporting = false;
    probe.exported = true;
    ended(false, failure);
  });

  std::atomic<bool> stop{false};
  std::atomic<int> loud_while_exporting{0};
  std::thread device([&] {
    ProbeNode::on_device_thread = true;
    juce::AudioBuffer<float> buffer(2, kDeviceBlock);
    while (!stop) {
      for (int channel = 0; channel < 2; ++channel) {
        // Filled with full-scale samples before each call, so silence afterwards must have been
        // written by the callback; a callback that returned without touching the buffer would be
        // loud.
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), 1.0f, kDeviceBlock);
      }
      // Read before the callback, so a block that began ahead of the export is not held against
      // it.
      const bool exporting = probe.exporting;
      main_->getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, kDeviceBlock));
      if (exporting && buffer.getMagnitude(0, kDeviceBlock) != 0.0f) ++loud_while_exporting;
    }
  });
  // Proves that the device thread does render the graph before the export; without this, a count
  // of 0 during the job could mean that it never got there.
  probe.device_before.Wait();
  ExportMixdown(1);
  // Waits until the device thread is back in the graph, and would not return if the export left
  // the callback shut out.
  probe.device_after.Wait();
  stop = true;
  // Joined before the checks, so the counters are final and the thread no longer uses the locals
  // it captured by reference.
  device.join();

  EXPECT_EQ(probe.device_calls_while_exporting.load(), 0);
  EXPECT_EQ(loud_while_exporting.load(), 0);
  EXPECT_GT(probe.other_calls.load(), 0) << "the job rendered the graph";
  EXPECT_EQ(ReadWavFile(folder_.getChildFile("export.wav")).getNumSamples(), RenderedLength(ProjectEnd()));
}

}  // namespace
}  // namespace dwtest
