/*
 * Builds small projects and MIDI files in memory, hands them to the QPX and MIDI import dialog
 * contents, and checks the listed tracks, the layout and the outcome. Tests that end a dialog wrap
 * the content in a ModalDialog, so that Press returns the modal result while the callbacks can
 * check that the window is still modal. The MIDI tests share the Config singleton: a test stores
 * its value before it constructs the component, and the fixture clears it afterwards. Clicks made
 * with triggerClick arrive as messages, so they are followed by a pump of the queue.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/editor/look_and_feel_dw.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/services/config.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_modal_dialog.h"

namespace {

using dwsynthesisdata::DWSingerData;
using dwsynthesisdata::DWSynthesisDataManager;

using dwtest::ModalDialog;

// Song tracks "Lead" at 0 and "Harmony" at 2 around an audio track, and a header without a track kind.
void FillProject(DWSynthesisDataManager& project, int songs = 2) {
  // There are three names, so songs may be at most 3. A failed ASSERT leaves only this helper; the
  // calling test goes on.
  const DWSingerData song;
  const char* names[] = {"Lead", "Harmony", "Choir"};
  for (int i = 0; i < songs; ++i) {
    // Songs take the even indices and each is followed by an empty audio track: two songs give
    // songs at 0 and 2 and audio at 1 and 3. The gap makes a toggle's position differ from its
    // project index.
    const size_t index = static_cast<size_t>(2 * i);
    ASSERT_EQ(project.SetParameter(index, song), 0u);
    ASSERT_EQ(project.SetTrackInfomation(index, {names[i], 1.0, 0.0, false, false}), 0u);
    ASSERT_EQ(project.SetParameter(index + 1, std::vector<dwsynthesisdata::_AudioData>{}), 0u);
  }
  ASSERT_EQ(project.SetTrackInfomation(project.Size(), {"Loose", 1.0, 0.0, false, false}), 0u);
}

// A QPX project: song tracks "Lead" and "Harmony" around a text-vocal track.
const char* const SONG_AND_TALK_PROJECT =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<Scenario Code="0"><Sequence Id=""><Scene Id=""><Units>)"
    R"(<Unit Category="SingerSong" Group="a" StartTime="00:00:00"><Song><Tempo><Sound Clock="0" Tempo="120"/>)"
    R"(</Tempo><Beat><Time Clock="0" Beats="4" BeatType="4"/></Beat><Score></Score><Parameter/></Song></Unit>)"
    R"(<Unit Category="SingerSong" Group="c" StartTime="00:00:00"><Song><Tempo><Sound Clock="0" Tempo="120"/>)"
    R"(</Tempo><Beat><Time Clock="0" Beats="4" BeatType="4"/></Beat><Score></Score><Parameter/></Song></Unit>)"
    R"(</Units><Groups><Group Id="a" Category="SingerSong" Name="Lead"/>)"
    R"(<Group Id="t" Category="TextVocal" Name="Talk"/><Group Id="c" Category="SingerSong" Name="Harmony"/>)"
    R"(</Groups><SoundSetting Rhythm="4/4" MasterVolume="1"/></Scene></Sequence></Scenario>)";

// The text-vocal group sits at project index 1 and gets no toggle, so "Harmony" is toggle 1 but
// project track 2. The modal result is the project index plus one, hence 3; counting toggles would
// have given 2.
TEST(QPXImportSettingComponent, ListsOnlyTheSongTracksOfAReadProject) {
  DWSynthesisDataManager project;
  std::istringstream in(SONG_AND_TALK_PROJECT);
  ASSERT_EQ(project.LoadFromQPX(in), 0u);
  ASSERT_EQ(project.Size(), 3u);
  ASSERT_EQ(project.GetTrackType(1), 2u);
  QPXImportSettingComponent content(project, false);
  ASSERT_EQ(content.GetTrackToggles().size(), 2u);
  EXPECT_EQ(content.GetTrackToggles()[0]->getButtonText(), "Lead");
  EXPECT_EQ(content.GetTrackToggles()[1]->getButtonText(), "Harmony");
  ModalDialog dialog(content);
  EXPECT_EQ(dialog.Press(content.GetImportButton()), 3);
}

// Keeps the order of the toggles, so a comparison checks the order of the tracks as well as their
// names.
std::vector<juce::String> Names(const std::vector<std::unique_ptr<juce::ToggleButton>>& toggles) {
  std::vector<juce::String> names;
  for (const auto& toggle : toggles) names.push_back(toggle->getButtonText());
  return names;
}

TEST(QPXImportSettingComponent, ListsSongTracksAndEndsWithTheChosenProjectIndex) {
  DWSynthesisDataManager project;
  FillProject(project);
  struct Case {
    const char* name;
    int choose;  // toggle to switch on, -1 for none
    bool cancel;
    // Project index plus one for an import, which leaves 0 free to mean cancel: "Lead" at 0 gives
    // 1, "Harmony" at 2 gives 3.
    int result;
  };
  const Case cases[] = {
      {"the preselected last track", -1, false, 3},
      {"the first track", 0, false, 1},
      {"cancel", -1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new component for each case, so the choice made in one case does not hide the preselection
    // of the next.
    QPXImportSettingComponent content(project, true);
    const auto& toggles = content.GetTrackToggles();
    ASSERT_EQ(Names(toggles), (std::vector<juce::String>{"Lead", "Harmony"}));
    EXPECT_FALSE(toggles[0]->getToggleState());
    EXPECT_TRUE(toggles[1]->getToggleState());
    // A shared non-zero group id makes JUCE switch the other toggles off when one goes on.
    for (const auto& toggle : toggles) EXPECT_EQ(toggle->getRadioGroupId(), 12288);

    ModalDialog dialog(content);
    // No result is negative, so -1 still standing at the end shows that on_import did not run.
    int seen = -1;
    bool cancelled = false;
    // The callback has to run before the modal state ends; a caller may still need the dialog's
    // content at that point.
    content.on_import = [&](int result) {
      seen = result;
      EXPECT_TRUE(dialog.window.isCurrentlyModal(false));
    };
    content.on_cancel = [&] {
      cancelled = true;
      EXPECT_TRUE(dialog.window.isCurrentlyModal(false));
    };
    // The group switches the preselected last toggle off here, so the import below must follow the
    // new choice.
    if (c.choose >= 0) toggles[static_cast<size_t>(c.choose)]->setToggleState(true, juce::sendNotification);
    EXPECT_EQ(dialog.Press(c.cancel ? content.GetCancelButton() : content.GetImportButton()), c.result);
    EXPECT_EQ(cancelled, c.cancel);
    EXPECT_EQ(seen, c.cancel ? -1 : c.result);
  }
}

// Rows are 30 high and start at y 45. With two tracks they end at 105, the option follows after a
// gap of 15 at 120, the buttons at 165, and 15 below them the height is 210. Each further track
// adds 30, so three give 240.
TEST(QPXImportSettingComponent, LayoutAndTheTempoOption) {
  DWSynthesisDataManager project;
  FillProject(project);
  QPXImportSettingComponent offered(project, true);
  EXPECT_EQ(offered.getBounds(), juce::Rectangle<int>(0, 0, 400, 210));
  EXPECT_EQ(offered.GetTrackToggles()[0]->getBounds(), juce::Rectangle<int>(30, 45, 340, 30));
  EXPECT_EQ(offered.GetTrackToggles()[1]->getBounds(), juce::Rectangle<int>(30, 75, 340, 30));
  EXPECT_EQ(offered.option_toggle.getBounds(), juce::Rectangle<int>(30, 120, 340, 30));
  EXPECT_EQ(offered.GetImportButton().getBounds(), juce::Rectangle<int>(210, 165, 80, 30));
  EXPECT_EQ(offered.GetCancelButton().getBounds(), juce::Rectangle<int>(305, 165, 80, 30));
  EXPECT_TRUE(offered.option_toggle.isVisible());
  EXPECT_TRUE(offered.option_toggle.getToggleState());
  EXPECT_EQ(offered.option_toggle.getButtonText(), "Load tempo, time signature and key signature");

  // isVisible reports the component's own flag, so the check works without a window on screen.
  QPXImportSettingComponent plain(project, false);
  EXPECT_FALSE(plain.option_toggle.isVisible());

  DWSynthesisDataManager three;
  FillProject(three, 3);
  EXPECT_EQ(QPXImportSettingComponent(three, true).getBounds(), juce::Rectangle<int>(0, 0, 400, 240));
}

// The one track is audio, so there is no toggle to be on and Import ends with 0, the same result
// as Cancel. The height is the two-track 210 less two rows of 30.
TEST(QPXImportSettingComponent, ProjectWithoutReadableSongTracksImportsNothing) {
  DWSynthesisDataManager project;
  ASSERT_EQ(project.SetParameter(0, std::vector<dwsynthesisdata::_AudioData>{}), 0u);
  QPXImportSettingComponent content(project, true);
  EXPECT_TRUE(content.GetTrackToggles().empty());
  EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 400, 150));
  ModalDialog dialog(content);
  EXPECT_EQ(dialog.Press(content.GetImportButton()), 0);
}

// A component that notes its own deletion.
struct Watched : juce::Component {
  // The flag lives in the test and is held by reference, because it is read after this object is
  // gone; it must outlive the component.
  explicit Watched(bool& deleted) : deleted_(deleted) {}
  ~Watched() override { deleted_ = true; }
  bool& deleted_;
};

TEST(ImportLaunchOptions, KeepTheContentTheCallersAndFixTheWindow) {
  LookAndFeel_DW lf;
  // The expected background is colour 15 of this look, so it has to be the default before the
  // options are filled in.
  juce::LookAndFeel::setDefaultLookAndFeel(&lf);
  using Initialize = void (*)(juce::DialogWindow::LaunchOptions&, const juce::String&, juce::Component*,
                              juce::Component*);
  const std::pair<const char*, Initialize> dialogs[] = {
      {"QPX", &QPXImportSettingComponent::InitializeLaunchOptions},
      {"MIDI", &MidiImportSettingComponent::InitializeLaunchOptions},
  };
  for (const auto& [name, initialize] : dialogs) {
    SCOPED_TRACE(name);
    bool deleted = false;
    juce::DialogWindow::LaunchOptions options;
    // The options begin with content they own. Putting the new content in must delete this one,
    // which the flag reports.
    options.content.setOwned(new Watched(deleted));
    juce::Component content, centre;
    initialize(options, "Import", &content, &centre);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(options.content.get(), &content);
    // The new content is a local variable, so options that owned it would delete an object that is
    // not on the heap.
    EXPECT_FALSE(options.content.willDeleteObject());
    EXPECT_EQ(options.dialogTitle, "Import");
    EXPECT_EQ(options.dialogBackgroundColour, lf.findColour(15));
    EXPECT_EQ(options.componentToCentreAround, &centre);
    EXPECT_FALSE(options.escapeKeyTriggersCloseButton);
    EXPECT_FALSE(options.useNativeTitleBar);
    EXPECT_FALSE(options.resizable);
  }
  // lf is a local too, so the default is put back before it is destroyed.
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// A file of `tracks` tracks; the first holds notes 48 and 67 and a silent note-on, the others nothing.
juce::MidiFile MakeMidiFile(int tracks) {
  juce::MidiFile file;
  for (int t = 0; t < tracks; ++t) {
    juce::MidiMessageSequence track;
    if (t == 0) {
      track.addEvent(juce::MidiMessage::noteOn(1, 67, 0.8f), 0);
      track.addEvent(juce::MidiMessage::noteOff(1, 67), 480);
      track.addEvent(juce::MidiMessage::noteOn(1, 48, 0.5f), 480);
      track.addEvent(juce::MidiMessage::noteOff(1, 48), 960);
      // By MIDI convention a note-on with velocity 0 is a note-off. Note 30 must therefore neither
      // be counted nor pull the low end of the range below 48.
      track.addEvent(juce::MidiMessage::noteOn(1, 30, static_cast<juce::uint8>(0)), 960);
    }
    file.addTrack(track);
  }
  return file;
}

// With setting 0 the octave is the note divided by 12, less one: 48 gives C3, and 67 is 5 * 12 +
// 7, so G4. Setting 1 names everything an octave lower and -1 an octave higher. The second
// argument is the number printed after "Track".
TEST(MidiTrackSummary, CountsSoundingNotesAndNamesTheRangeByTheMiddleCSetting) {
  const juce::MidiFile file = MakeMidiFile(2);
  struct Case {
    int middleC;
    const char* text;
  };
  const Case cases[] = {
      {0, "Track1(2note(s), C3 - G4)"},
      {1, "Track1(2note(s), C2 - G3)"},
      {-1, "Track1(2note(s), C4 - G5)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MidiTrackSummary(*file.getTrack(0), 1, c.middleC), c.text);
  // Without a sounding note there is no lowest or highest one, so the range is left out.
  EXPECT_EQ(MidiTrackSummary(*file.getTrack(1), 2, 0), "Track2(0note(s))");
}

// Settings written by a test are removed after it; the store forgets them with the file.
struct MidiImportTest : ::testing::Test {
  // The singleton outlives the test. The file goes first, since loading before the deletion would
  // read the test's values back. A destructor also runs when an ASSERT ends the test early.
  ~MidiImportTest() override {
    Config::GetInstance().GetConfigFile().deleteFile();
    Config::GetInstance().LoadConfig();
  }
};

TEST_F(MidiImportTest, NamesTracksWithTheStoredMiddleC) {
  Config::GetInstance().SetDisplayMiddleC(1);
  // The first flag allows several tracks to be chosen, the second offers the tempo option.
  MidiImportSettingComponent content(MakeMidiFile(2), false, true);
  EXPECT_EQ(Names(content.track_toggles), (std::vector<juce::String>{"Track1(2note(s), C2 - G3)", "Track2(0note(s))"}));
}

TEST_F(MidiImportTest, QuantizeBoxFollowsAutoQuantize) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    Config::GetInstance().SetNeedingToQuantize(stored);
    MidiImportSettingComponent content(MakeMidiFile(1), false, true);
    juce::ComboBox& box = content.quantize_box;
    EXPECT_EQ(box.getName(), "Quantize");
    ASSERT_EQ(box.getNumItems(), 10);
    EXPECT_EQ(box.getItemText(0), "1/1");
    // Ids are note lengths on a scale where a whole note is 3840: 1/32 is 3840 / 32 = 120, 1/16 is
    // 240, and a half-note triplet is two thirds of 1920, so 1280.
    EXPECT_EQ(box.getItemId(0), 3840);
    EXPECT_EQ(box.getItemText(2), "1/2(Triplet)");
    EXPECT_EQ(box.getItemId(2), 1280);
    EXPECT_EQ(box.getItemText(9), "1/32");
    EXPECT_EQ(box.getItemId(9), 120);
    EXPECT_EQ(box.getSelectedId(), 240);
    EXPECT_EQ(box.getText(), "1/16");
    EXPECT_EQ(content.auto_quantize_toggle.getToggleState(), stored);
    EXPECT_EQ(box.isEnabled(), stored);
    // triggerClick only posts the click; without the dispatch the box would still show its old
    // state.
    content.auto_quantize_toggle.triggerClick();
    dwtest::DispatchPendingMessages();
    EXPECT_EQ(box.isEnabled(), !stored);
  }
}

TEST_F(MidiImportTest, OneTrackChoiceIsARadioGroupWithTheLastTrackOn) {
  MidiImportSettingComponent content(MakeMidiFile(3), false, true);
  for (const auto& toggle : content.track_toggles) EXPECT_EQ(toggle->getRadioGroupId(), 12288);
  // Indices count the file's tracks from 0, unlike the QPX result, which is one higher.
  EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{2});
  content.track_toggles[0]->triggerClick();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{0});
}

TEST_F(MidiImportTest, SeveralTracksEnableImportWhileOneIsOn) {
  MidiImportSettingComponent content(MakeMidiFile(3), true, false);
  const auto click = [&](size_t track) {
    content.track_toggles[track]->triggerClick();
    dwtest::DispatchPendingMessages();
  };
  // Group id 0 means no radio group, so each toggle switches on its own.
  EXPECT_EQ(content.track_toggles[0]->getRadioGroupId(), 0);
  // The last track starts on, so clicking the first two gives all three.
  click(0);
  click(1);
  EXPECT_EQ(content.GetSelectedTrackIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(content.import_button.isEnabled());
  // Each click turns one of the three off; after the last of them there is nothing to import and
  // the button must go grey.
  for (size_t track : {0u, 1u, 2u}) click(track);
  EXPECT_TRUE(content.GetSelectedTrackIndices().empty());
  EXPECT_FALSE(content.import_button.isEnabled());
  click(1);
  EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{1});
  EXPECT_TRUE(content.import_button.isEnabled());
}

// With no last track to preselect, the selection stays empty. The height is the four-track 375
// less four rows of 30.
TEST_F(MidiImportTest, FileWithoutTracksPreselectsNothing) {
  MidiImportSettingComponent content(juce::MidiFile(), false, true);
  EXPECT_TRUE(content.track_toggles.empty());
  EXPECT_TRUE(content.GetSelectedTrackIndices().empty());
  EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 400, 255));
}

TEST_F(MidiImportTest, SizeLayoutAndResults) {
  MidiImportSettingComponent offered(MakeMidiFile(4), false, true);
  // The fourth toggle is at 45 + 3 * 30 = 135 and ends at 165. The quantize pair fills 210 to 270,
  // the tempo option 285 to 315, the buttons 330 to 360, and 15 below them makes 375. Dropping the
  // tempo option saves its row and gap, 45, hence 330.
  EXPECT_EQ(offered.getBounds(), juce::Rectangle<int>(0, 0, 400, 375));
  EXPECT_EQ(MidiImportSettingComponent(MakeMidiFile(4), false, false).getBounds(),
            juce::Rectangle<int>(0, 0, 400, 330));
  EXPECT_EQ(offered.track_toggles[3]->getBounds(), juce::Rectangle<int>(30, 135, 340, 30));
  EXPECT_EQ(offered.auto_quantize_toggle.getBounds(), juce::Rectangle<int>(30, 210, 340, 30));
  EXPECT_EQ(offered.quantize_box.getBounds(), juce::Rectangle<int>(60, 240, 280, 30));
  EXPECT_EQ(offered.tempo_option_toggle.getBounds(), juce::Rectangle<int>(30, 285, 340, 30));
  EXPECT_TRUE(offered.tempo_option_toggle.getToggleState());
  EXPECT_EQ(offered.import_button.getBounds(), juce::Rectangle<int>(210, 330, 80, 30));
  EXPECT_EQ(offered.cancel_button.getBounds(), juce::Rectangle<int>(305, 330, 80, 30));

  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "import");
    MidiImportSettingComponent content(MakeMidiFile(1), false, true);
    ModalDialog dialog(content);
    int calls = 0;
    // Both callbacks share one counter, so a count of 1 shows that one of them ran and the other
    // did not.
    content.on_import = content.on_cancel = [&] {
      ++calls;
      EXPECT_TRUE(dialog.window.isCurrentlyModal(false));
    };
    EXPECT_EQ(dialog.Press(cancel ? content.cancel_button : content.import_button), cancel ? 0 : 1);
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
