// The main component over the fake engine, with the audio device left closed unless a test opens it.
#include <gtest/gtest.h>

#include <memory>

#include "app/document/singer_tags.h"
#include "app/editor/application_command_ids.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "standalone/arrangement/track_info_panel.h"
#include "standalone/arrangement/track_list_area.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/main_component_setup.h"
#include "standalone/shell/preference_component.h"
#include "standalone/shell/timeline_follow.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Every test builds its component through Make after writing the settings it needs, because the
// component reads them while it is built. Where a test checks what is stored at the end, it
// destroys the component itself and then reads the file. The message loop runs only when a test
// dispatches, so the state before and after a queued update can be told apart.
class MainComponentLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dwtest::WriteQuietSettings();
    dwtest::RemoveShellFiles();
  }
  void TearDown() override {
    // The component goes first, then the messages it left in the queue run while the test still
    // exists. The settings are removed last, since the component's end may write to them.
    component_.reset();
    dwtest::DispatchPendingMessages();
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    // A voice a track loaded is remembered in the settings; later suites start without it.
    dwtest::RemoveSettings();
  }

  // By default the component has its initial tracks and a closed audio device. The new component
  // is built before the assignment destroys an earlier one, so tests that make several call
  // component_.reset() in between to keep two from being alive at once.
  MainComponent& Make(bool createInitialTracks = true, bool openAudioDevice = false) {
    component_ = std::make_unique<MainComponent>(manager_, createInitialTracks, openAudioDevice);
    return *component_;
  }

  // Selects track `index` alone and lets the component hear of it.
  void Select(int index) {
    AudioController& controller = component_->GetAudioController();
    controller.SetSelected(index, true);
    // Called directly, so the editor panel has changed when Select returns and no message has to
    // be dispatched first.
    component_->changeListenerCallback(&controller);
  }
  // Null while no editor is shown, as with an audio track selected.
  juce::Component* ShownEditor() const { return component_->GetEditorPanel()->GetEditor(); }

  // In seconds. It dereferences both optionals unchecked, so the play head has to report a
  // position with a time.
  double Position() { return *component_->GetAudioController().GetPlayHead().getPosition()->getTimeInSeconds(); }

  // Declared before component_ and so destroyed after it; the component is built over this
  // manager.
  juce::ApplicationCommandManager manager_;
  std::unique_ptr<MainComponent> component_;
};

TEST_F(MainComponentLifecycleTest, BuildsEveryPanelWithTheInitialTracksOnlyWhenAsked) {
  for (const bool create : {true, false}) {
    SCOPED_TRACE(create);
    MainComponent& main = Make(create);
    EXPECT_NE(main.GetControlPanel(), nullptr);
    EXPECT_NE(main.GetTrackPanel(), nullptr);
    EXPECT_NE(main.GetEditorPanel(), nullptr);
    EXPECT_NE(main.GetStatusBar(), nullptr);
    EXPECT_EQ(main.GetAudioController().GetNumTracks(), create ? 2 : 0);
    EXPECT_EQ(main.getWidth(), 960);
    EXPECT_EQ(main.getHeight(), 720);
    EXPECT_EQ(main.GetLastEditorState().getType().toString(), "LastEditorState");
    // Neither count can be negative, so a sum of zero means that both are zero and the state is
    // empty.
    EXPECT_EQ(main.GetLastEditorState().getNumProperties() + main.GetLastEditorState().getNumChildren(), 0);
    EXPECT_EQ(main.GetProjectPath(), "");
    // The component's look and feel becomes JUCE's default, which components without one of their
    // own also use.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &main.GetLookAndFeel());
    component_.reset();
  }
}

TEST_F(MainComponentLifecycleTest, TakesThemeAndLanguageFromTheSettings) {
  struct Case {
    int color_mode;
    const char* language;
    bool dark;
    const char* about;
  };
  // Mode 0 is dark, while 1 and 2 are light. There is no French text, so that case expects the
  // English one.
  const Case cases[] = {
      {0, "zh", true, "关于 Arvelle"},
      {1, "ja", false, "Arvelleについて"},
      {2, "fr", false, "About Arvelle"},
      {0, "en", true, "About Arvelle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Written before Make, as the constructor takes the theme and the language from here.
    dwtest::WriteSettings({{"send_report", false}, {"display_language", c.language}, {"color_mode", c.color_mode}});
    MainComponent& main = Make(false);
    EXPECT_EQ(main.GetLookAndFeel().IsDark(), c.dark);
    // juce::translate returns its argument when no mapping has it, which is what the last two
    // cases see.
    EXPECT_EQ(juce::translate("About Arvelle"), juce::String::fromUTF8(c.about));
    juce::StringArray items;
    // Separators are written as a dash, so one comparison covers the entries, their order and the
    // line between them.
    for (juce::PopupMenu::MenuItemIterator it(main.GetAppMenu()); it.next();) {
      items.add(it.getItem().isSeparator ? juce::String("-") : it.getItem().text);
    }
    EXPECT_EQ(items, juce::StringArray(juce::String::fromUTF8(c.about), "-", juce::translate("Preference")));
    component_.reset();
  }
}

TEST_F(MainComponentLifecycleTest, ReappliesThemeAndLanguageOnALookAndFeelChange) {
  MainComponent& main = Make(false);
  ASSERT_TRUE(main.GetLookAndFeel().IsDark());
  dwtest::WriteSettings({{"send_report", false}, {"display_language", "ja"}, {"color_mode", 1}});
  // The settings changed while the component was alive, so this call has to read them again and
  // not rely on what the constructor took.
  main.lookAndFeelChanged();
  EXPECT_FALSE(main.GetLookAndFeel().IsDark());
  EXPECT_EQ(juce::translate("Preference"), juce::String::fromUTF8("環境設定"));
}

TEST_F(MainComponentLifecycleTest, WritesTheLogOnlyWhenCrashReportsAreOnAndCutsItFromALineStart) {
  const juce::File log = HostLogFolder().getChildFile("log.txt");
  // A log left by an earlier run would make the check for its absence fail.
  log.deleteFile();
  // The log file is asked for, but reports are off, and that alone keeps it from being written.
  dwtest::WriteSettings({{"send_report", false}, {"generate_log_file", true}});
  Make(false);
  component_.reset();
  EXPECT_FALSE(log.exists());

  // 200 KiB of numbered lines of 20 bytes each.
  const auto line = [](int i) { return juce::String(i).paddedLeft('0', 8) + " log entry."; };
  // 204800 / 20 gives 10240 lines, well above the 128 KiB that may remain.
  constexpr int LINES = 200 * 1024 / 20;
  juce::String text;
  for (int i = 0; i < LINES; ++i) text << line(i) << "\n";
  ASSERT_TRUE(HostLogFolder().createDirectory());
  ASSERT_TRUE(log.replaceWithText(text));
  dwtest::WriteSettings({{"send_report", true}, {"generate_log_file", true}});
  Make(false);
  ASSERT_NE(component_->GetCrashReporter(), nullptr);
  // Start-up has to be over before the component ends, or the file might be read without the cut
  // and the banner.
  component_->GetCrashReporter()->WaitForStartUp();
  component_.reset();

  const juce::String written = log.loadFileAsString();
  // The stars open the banner of the new run. What stands before them is the part kept from the
  // old log.
  const int banner = written.indexOf("*****");
  ASSERT_GT(banner, 0);
  EXPECT_GT(written.indexOf(banner, "App Start"), banner);
  const juce::String kept = written.substring(0, banner);
  EXPECT_LE(kept.getNumBytesAsUTF8(), 128u * 1024u);
  // The lower bound shows that the cut takes no more than needed: within 1 KiB of the limit, yet
  // not above it.
  EXPECT_GT(kept.getNumBytesAsUTF8(), 127u * 1024u);
  juce::StringArray keptLines;
  keptLines.addLines(kept.trim());
  const int first = LINES - keptLines.size();
  EXPECT_EQ(keptLines[0], line(first));
  // The newest line has to survive, so the cut is taken from the front of the file.
  EXPECT_EQ(keptLines[keptLines.size() - 1], line(LINES - 1));
}

TEST_F(MainComponentLifecycleTest, KeepsTheFirstTenRecentFilesAndStoresThemAtTeardown) {
  juce::StringArray twelve;
  // Two more than the list keeps, so song10 and song11 have to fall away.
  for (int i = 0; i < 12; ++i) twelve.add("/songs/song" + juce::String(i) + ".dwsln");
  dwtest::WriteSettings({{"send_report", false}, {"recent_files", twelve.joinIntoString("\n")}});
  MainComponent& main = Make(false);
  ASSERT_EQ(main.GetRecentFiles().getNumFiles(), 10);
  EXPECT_EQ(main.GetRecentFiles().getFile(0).getFullPathName(), "/songs/song0.dwsln");
  EXPECT_EQ(main.GetRecentFiles().getFile(9).getFullPathName(), "/songs/song9.dwsln");
  component_.reset();
  // Drops the last two, leaving the text that the component's end should have stored: ten paths,
  // one to a line, in their old order.
  twelve.removeRange(10, 2);
  EXPECT_EQ(Config::GetInstance().GetRecentFiles(), twelve.joinIntoString("\n"));
}

TEST(DeviceSettingsFile, ADamagedFileIsSetAsideAndTheDefaultDeviceOpens) {
  dwtest::TempDir dir;
  // The bytes FE and FF never occur in UTF-8, so the file is damaged although its markup looks
  // complete.
  const juce::File file(dir.Write("device_settings.xml", "<DEVICESETUP deviceType=\"\xFE\xFF\"/>"));
  EXPECT_EQ(ReadDeviceSettings(file), nullptr);
  EXPECT_FALSE(file.exists());
  // The damaged file is kept under another name, so its content is not lost, while the usual path
  // is free for a new one.
  EXPECT_TRUE(juce::File(dir.File("device_settings.xml.damaged")).existsAsFile());
}

TEST_F(MainComponentLifecycleTest, WritesBackOnlyDeviceSettingsOfTheDeviceSetupKind) {
  struct Case {
    const char* root;
    bool rewritten;
  };
  // The second case shows that the root's name is compared without regard to case. The third is
  // well-formed XML of another kind, which must be neither used nor overwritten.
  for (const Case c : {Case{"DEVICESETUP", true}, Case{"devicesetup", true}, Case{"OTHERSETUP", false}}) {
    SCOPED_TRACE(c.root);
    const juce::File file = DeviceSettingsFile();
    file.getParentDirectory().createDirectory();
    const juce::String saved = juce::String("<") + c.root + " deviceType=\"none\" audioOutputDeviceName=\"gone\"/>";
    ASSERT_TRUE(file.replaceWithText(saved));
    // The same flag answers both questions: settings that can be read are written back, others are
    // left alone.
    EXPECT_EQ(ReadDeviceSettings(file) != nullptr, c.rewritten);
    // The second argument asks for the audio device, so the saved settings come into play; with
    // the default it would stay closed.
    Make(false, true);
    component_.reset();
    const juce::String after = file.loadFileAsString();
    if (c.rewritten) {
      // The text written above has no XML declaration, so finding one proves that the file was
      // written anew.
      EXPECT_TRUE(after.startsWith("<?xml")) << after;
      EXPECT_TRUE(after.contains("\r\n"));
      EXPECT_TRUE(after.containsIgnoreCase("<DEVICESETUP"));
    } else {
      // Compared as a whole, since any change to a file of another kind would be a loss.
      EXPECT_EQ(after, saved);
    }
  }
}

TEST_F(MainComponentLifecycleTest, AFullDiskKeepsTheEarlierDeviceSettings) {
  const juce::File file = DeviceSettingsFile();
  file.getParentDirectory().createDirectory();
  const juce::String saved = "<DEVICESETUP deviceType=\"none\" audioOutputDeviceName=\"gone\"/>";
  ASSERT_TRUE(file.replaceWithText(saved));
  Make(false, true);
  {
    // The saved element alone is 61 bytes long, so a cap of 40 stops any rewrite of it partway.
    // The block confines the cap to the component's end, where the settings are written.
    const dwtest::FileSizeLimit limit(40);
    // Without the cap the write would succeed and the checks below would prove nothing. TearDown
    // then destroys the component.
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    component_.reset();
  }
  EXPECT_EQ(file.loadFileAsString(), saved);
  // A write that goes to a temporary file first must also remove it when it fails, or each full
  // disk would leave another one behind.
  EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*temp*").size(), 0);
}

TEST_F(MainComponentLifecycleTest, PlaysSilenceWithoutRunningTheGraphInNonRealtimeMode) {
  MainComponent& main = Make();
  main.prepareToPlay(512, 48000.0);
  // Without the transport running, the position would stand still in both modes and could not tell
  // them apart.
  main.GetAudioController().TransportPlay(true, juce::dontSendNotification);
  juce::AudioBuffer<float> buffer(2, 512);
  for (const bool nonRealtime : {true, false}) {
    SCOPED_TRACE(nonRealtime);
    main.GetAudioController().GetGraph().setNonRealtime(nonRealtime);
    buffer.clear();
    // Filled with ones, so that silence has to be written by the callback. One that returned early
    // would leave the ones behind.
    for (int channel = 0; channel < 2; ++channel) juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), 1.0f, 512);
    const double before = Position();
    main.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 512));
    // Both modes are silent, since the tracks have nothing to play. Only the position shows
    // whether the block was processed.
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
    // In real time the block moves the position by 512 / 48000, about 0.0107 s. In non-realtime
    // mode it stays where it was.
    EXPECT_EQ(Position() > before, !nonRealtime);
  }
  main.GetAudioController().TransportPlay(false, juce::dontSendNotification);
}

TEST_F(MainComponentLifecycleTest, PlayWithoutAnAudioOutputSaysSoOffersTheAudioSettingsAndStaysStopped) {
  dwtest::RecordingMessageBoxes boxes;
  MainComponent& main = Make(true, true);
  // Set before play is tried, so that the question is recorded and no real dialog waits for an
  // answer.
  main.SetMessageBoxes(boxes);
  // Whatever the machine has, the device is gone, as when the default device failed to open.
  main.deviceManager.closeAudioDevice();
  arvelle::ControlPanel& transport = *main.GetControlPanel();

  const auto play = [&](bool fromButton) {
    if (fromButton) {
      // A triggered click is posted to the message loop, which is why the lambda dispatches before
      // it returns.
      transport.play_button_->triggerClick();
    } else {
      juce::ApplicationCommandTarget::InvocationInfo info(ApplicationCommandIDs::PLAY);
      main.perform(info);
    }
    dwtest::DispatchPendingMessages();
  };
  for (const bool fromButton : {true, false}) {
    SCOPED_TRACE(fromButton ? "play button" : "play command");
    // Each way of starting has to ask exactly once, so the count starts from zero for both.
    boxes.questions.clear();
    play(fromButton);
    EXPECT_FALSE(main.GetAudioController().IsPlaying());
    // A click may toggle the button by itself, so its state has to be put back when play is
    // refused.
    EXPECT_FALSE(transport.play_button_->getToggleState());
    EXPECT_TRUE(transport.stop_button_->getToggleState());
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_EQ(boxes.questions[0].text, "No audio output is open.\nOpen the audio settings?");
  }

  // Yes opens the preference window on its audio page.
  boxes.questions[0].answered(1);
  ASSERT_EQ(boxes.dialogs.size(), 1u);
  EXPECT_EQ(boxes.dialogs[0].title, "Preference");
  auto* preference = dynamic_cast<arvelle::PreferenceComponent*>(main.GetPreferenceComponent());
  ASSERT_NE(preference, nullptr);
  // The page matters as much as the window, because the question offered the audio settings.
  EXPECT_EQ(preference->getCurrentTabIndex(), arvelle::PreferenceComponent::AUDIO_TAB);
}

TEST_F(MainComponentLifecycleTest, ShowsTransportStateOnTheMessageThreadAndDropsItOnceGone) {
  MainComponent& main = Make();
  // These calls may come from a thread other than the message thread, so they only post the
  // change. The button still shows its old state until messages are dispatched.
  main.PlayStateChanged(true);
  main.LoopStateChanged(true);
  EXPECT_FALSE(main.GetControlPanel()->play_button_->getToggleState());
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(main.GetControlPanel()->play_button_->getToggleState());
  EXPECT_FALSE(main.GetControlPanel()->stop_button_->getToggleState());
  EXPECT_TRUE(main.GetControlPanel()->loop_button_->getToggleState());

  main.PlayStateChanged(false);
  main.LoopStateChanged(false);
  main.PlayPositionChanged(3.0);
  // Three updates are still queued when the component ends. Dispatching them afterwards must find
  // it gone and do nothing, where a plain pointer to it would be used after its end.
  component_.reset();
  dwtest::DispatchPendingMessages();
}

TEST_F(MainComponentLifecycleTest, ReportsUnlockedTracksAndFinishedDownloadsInTheStatusBar) {
  MainComponent& main = Make();
  main.handleCommandMessage(AudioController::TRACK_UNLOCKED_MESSAGE);
  EXPECT_EQ(main.GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_INFORMATION);
  EXPECT_EQ(main.GetStatusBar()->GetMessageText(), "Track was unlocked.");
  // A message number that means nothing here must leave the text as it was.
  main.handleCommandMessage(8);
  EXPECT_EQ(main.GetStatusBar()->GetMessageText(), "Track was unlocked.");
  main.VoiceDownloadCompleted();
  EXPECT_EQ(main.GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_INFORMATION);
  EXPECT_EQ(main.GetStatusBar()->GetMessageText(), "Voice downloaded : ");
}

TEST_F(MainComponentLifecycleTest, TitlesTheEnclosingWindowAfterTheProject) {
  MainComponent& main = Make(false);
  // Without a window around it the component has no title to set, and the call must simply return.
  main.UpdateTitleBarText();
  juce::DocumentWindow window("Arvelle", juce::Colours::black, juce::DocumentWindow::allButtons, false);
  // Non-owned, because component_ keeps ownership. Otherwise window and fixture would both delete
  // the component.
  window.setContentNonOwned(&main, true);
  main.UpdateTitleBarText();
  EXPECT_EQ(window.getName(), "(New Project) - Arvelle");
  // Detaches the component before the window, a local of this test, is destroyed.
  window.clearContentComponent();
}

TEST_F(MainComponentLifecycleTest, LaysOutTransportBarStatusBarAndTheSplitBetween) {
  MainComponent& main = Make();
  EXPECT_EQ(main.GetControlPanel()->getBounds(), juce::Rectangle<int>(0, 0, 960, 40));
  // 15 * 1.5 = 22.5, cut to 22, so the status bar starts at 720 - 22 = 698. The same truncation is
  // needed here, as rounding up would put the expected edge one pixel off.
  const int statusHeight = static_cast<int>(juce::Font(15.0f).getHeight() * 1.5f);
  EXPECT_EQ(main.GetStatusBar()->getBounds(), juce::Rectangle<int>(0, 720 - statusHeight, 960, statusHeight));
  const juce::Component& arrangement = *main.GetTrackPanel();
  const juce::Component& editor = *main.GetEditorPanel();
  EXPECT_EQ(arrangement.getY(), 40);
  EXPECT_EQ(editor.getBottom(), 720 - statusHeight);
  // The three pixels between the panels are the bar that divides them.
  EXPECT_EQ(editor.getY() - arrangement.getBottom(), 3);
  // The editor keeps at least 400 pixels in a component 720 high; the arrangement gets what
  // remains.
  EXPECT_GE(editor.getHeight(), 400);

  const juce::Image image = PaintedImage(main);
  EXPECT_TRUE(dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "main_component.png").isValid());
}

TEST_F(MainComponentLifecycleTest, OffersTheInstalledDemoVoiceToTheNewSingerTrack) {
  const juce::File installed = DEFAULT_SONG_VOICE_DIR();
  // The voices have to be in place before Make, since the component builds its catalogue from this
  // folder.
  ASSERT_TRUE(juce::File(DW_DEMO_VOICE_ROOT).copyDirectoryTo(installed));
  MainComponent& main = Make();
  main.prepareToPlay(512, 48000.0);
  // Both demo voices, the neural one first.
  ASSERT_EQ(main.GetVoiceCatalogue().speakers.size(), 2u);
  EXPECT_EQ(main.GetVoiceCatalogue().speakers[0].name, "SLT singing (converted)");
  EXPECT_EQ(main.GetVoiceCatalogue().speakers[1].name, "SLT singing (HMM)");
  for (const SpeakerInformation_V2& speaker : main.GetVoiceCatalogue().speakers) {
    SCOPED_TRACE(speaker.name);
    ASSERT_EQ(speaker.voices.size(), 1u);
    EXPECT_TRUE(speaker.voices[0].IsSelectable(1));
  }
  const juce::ValueTree voice = main.GetAudioController().GetVoiceInformation(0);
  EXPECT_TRUE(VoiceCatalogue::IsVoiceInformationValid(voice)) << voice.toXmlString();
  // Compared as XML text, so a failure prints both voices. The track has to hold the very voice
  // that the catalogue offers for this kind.
  EXPECT_EQ(voice.toXmlString(), main.GetVoiceCatalogue().GetValidVoiceInformation(1).toXmlString());
  // The component ends before the folder goes, so nothing of it still uses the files. Removing
  // them keeps later tests from finding voices they did not install.
  component_.reset();
  installed.deleteRecursively();
}

// Without an audio device no track is ever prepared: the new singer track still takes the first installed voice,
// shows it in its header without the download hint, and the header's picker changes it.
TEST_F(MainComponentLifecycleTest, GivesTheNewSingerTrackAVoiceAndChangesItWithoutAnAudioDevice) {
  const juce::File installed = DEFAULT_SONG_VOICE_DIR();
  juce::Array<juce::var> entries;
  for (const char* speaker : {"Ann", "Bea"}) {
    // The folder and the file name both come from the speaker's name in lower case: Ann gives
    // ann/1.0/ann.bin.
    const juce::String file = juce::String(speaker).toLowerCase() + ".bin";
    const juce::File voice = installed.getChildFile(juce::String(speaker).toLowerCase()).getChildFile("1.0");
    ASSERT_TRUE(voice.createDirectory());
    ASSERT_TRUE(voice.getChildFile(file).replaceWithText(juce::String("voice of ") + speaker));
    // The hash is computed from the file just written, so the entry agrees with what is on disk.
    entries.add(juce::JSON::parse(R"({"voices": {"speaker": {"name": ")" + juce::String(speaker) +
                                  R"("}, "language": {"name": "en_US"}, "type": {"id": 1}, "voicefiles": [{"name": ")" +
                                  file + R"(", "version": "1.0", "hash": ")" +
                                  VoiceFileDigest(voice.getChildFile(file)) + R"("}]}})"));
  }
  // The entries keep the order of the loop, which makes Ann the first voice and Bea the second.
  ASSERT_TRUE(installed.getChildFile("catalogue.json").replaceWithText(juce::JSON::toString(entries)));
  MainComponent& main = Make();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(main.GetAudioController().GetVoiceInformation(0)[ATTRIBUTE_CHARACTER_NAME].toString(), "Ann");
  TrackInfoPanel& header = main.GetTrackPanel()->GetTrackListArea().GetContent().GetHeader(0);
  ASSERT_NE(header.GetSpeakerSelectionBox(), nullptr);
  ASSERT_TRUE(header.GetSpeakerSelectionBox()->GetSelectedVoice().has_value());
  EXPECT_EQ(header.GetSpeakerSelectionBox()->GetSelectedVoice()->name, "ann.bin");

  const VoiceCatalogue& catalogue = main.GetVoiceCatalogue();
  ASSERT_EQ(catalogue.speakers.size(), 2u);
  // The second speaker is Bea, so the change can be seen against the Ann chosen at the start.
  ASSERT_TRUE(header.ChangeVoice(catalogue.speakers[1].voices[0]));
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(main.GetAudioController().GetVoiceInformation(0)[ATTRIBUTE_CHARACTER_NAME].toString(), "Bea");
  // A device that starts later keeps the chosen voice.
  main.prepareToPlay(512, 48000.0);
  // Preparing a track is also a moment at which a first voice could be chosen. It must not replace
  // the user's choice with Ann.
  EXPECT_EQ(main.GetAudioController().GetVoiceInformation(0)[ATTRIBUTE_CHARACTER_NAME].toString(), "Bea");
  component_.reset();
  installed.deleteRecursively();
}

TEST_F(MainComponentLifecycleTest, TheEditorPanelFollowsTheSelectedSingerTrackAndCarriesItsViewState) {
  MainComponent& main = Make();
  dwtest::DispatchPendingMessages();
  for (int i = 0; i < 2; ++i) {
    ITrackControl::TrackInfo info;
    main.GetAudioController().GetTrackInfo(i, info);
    EXPECT_EQ(info.selected, i == 0) << i;
  }
  // The new project's singer track is selected and shows its editor.
  ASSERT_NE(dynamic_cast<SingerEditor*>(ShownEditor()), nullptr);

  Select(1);
  EXPECT_EQ(ShownEditor(), nullptr);
  // A copy, because a ValueTree is a handle to shared data, and later changes to the component's
  // state would otherwise change the expected value too.
  const juce::ValueTree saved = main.GetLastEditorState().getChildWithName("SongEditor").createCopy();
  ASSERT_TRUE(saved.isValid());

  // Index -1 appends: with two tracks there already, the new one is track 2.
  ASSERT_TRUE(main.GetAudioController().AddTrack(ITrackControl::SINGER, -1, {}));
  Select(2);
  auto* next = dynamic_cast<SingerEditor*>(ShownEditor());
  ASSERT_NE(next, nullptr);
  // The editor adds its state as a child of the tree it is given, so any parent will do here.
  juce::ValueTree state("Track");
  next->AddStateInformation(state);
  // Compares content and not identity. The new editor belongs to another track but has to open
  // with the view the first one had.
  EXPECT_TRUE(state.getChildWithName("SongEditor").isEquivalentTo(saved));

  // Erasing the shown track empties the panel and keeps the state for the next singer track.
  ASSERT_TRUE(main.GetAudioController().DeleteTrack(2));
  EXPECT_EQ(ShownEditor(), nullptr);
  // With no editor left to ask, the stored state is the only place from which the next one can
  // take its view.
  EXPECT_TRUE(main.GetLastEditorState().getChildWithName("SongEditor").isValid());
}

TEST_F(MainComponentLifecycleTest, ShowsThePlayPositionInTheTransportBarAndTheTimeline) {
  MainComponent& main = Make();
  main.PlayPositionChanged(65.25);
  dwtest::DispatchPendingMessages();
  EventDisplayArea& timeline = main.GetTrackPanel()->GetEventDisplayArea();
  EXPECT_DOUBLE_EQ(timeline.GetPlayPosition(), 65.25);
  // The play line's one-shot repaint timer is not checked: on a loaded machine it fires, and stops, while the
  // messages above are dispatched.
  EXPECT_LE(timeline.GetScrollBar().getCurrentRangeStart(), 65.25);
  // Together with the line above: the visible part of the timeline has moved so that it contains
  // the position.
  EXPECT_GT(timeline.GetScrollBar().getCurrentRange().getEnd(), 65.25);
  // 65.25 s is 1 minute, 5 seconds and 250 milliseconds.
  EXPECT_EQ(main.GetControlPanel()->time_text_->getText(), "01:05.250");
}

TEST(TimelineFollowTest, GrowsTheRangeNearItsEndThenCentresOrPages) {
  struct Case {
    const char* name;
    double seconds;
    bool centre;
    double limit_end;
    double visible_start;
  };
  // Limits 0..180 s, 10 s visible from 20 s.
  const Case cases[] = {
      {"inside, paged", 25.0, false, 180.0, 20.0},
      {"beyond, paged", 31.0, false, 180.0, 31.0},
      {"before, paged", 5.0, false, 180.0, 5.0},
      {"centred", 25.0, true, 180.0, 20.0},
      {"centred near zero", 3.0, true, 180.0, 0.0},
      {"centred later", 40.0, true, 180.0, 35.0},
      {"near the end grows", 171.0, false, 190.0, 171.0},
      {"at the end, centred", 175.0, true, 190.0, 170.0},
  };
  // Paged, the view stays while the position is inside it and otherwise starts at the position, as
  // 31 gives 31. Centred, it starts half a view earlier: 40 - 5 = 35, and 3 - 5 = -2 is held at 0.
  // At 171 and at 175 the limit grows from 180 to 190.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bar for each case, since a call may move both the view and the limit.
    juce::ScrollBar bar(false);
    bar.setRangeLimits(0.0, 180.0);
    bar.setCurrentRange(20.0, 10.0);
    FollowPlayPosition(bar, c.seconds, c.centre);
    EXPECT_DOUBLE_EQ(bar.getRangeLimit().getEnd(), c.limit_end);
    EXPECT_DOUBLE_EQ(bar.getCurrentRangeStart(), c.visible_start);
    // Following moves the view but must never change the zoom.
    EXPECT_DOUBLE_EQ(bar.getCurrentRangeSize(), 10.0);
  }
}

}  // namespace
