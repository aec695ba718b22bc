/*
 * Tests the header of one track: what it shows of the track, how it lays out its controls, and
 * which calls its buttons, sliders, menu and voice functions make. The fixture builds one header
 * at a time over a fake engine, tracks_, which records calls as text with the track index first. A
 * test changes the fake's track data and then calls UpdateTrackInfo or timerCallback by hand to
 * let the header see it. Dialogs, menus and progress windows are recorded in boxes_, so a test
 * answers them itself and can do so after the header has gone. Voice files are real files under
 * the voice folder, and status messages end up in parent_.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/services/config.h"
#include "standalone/arrangement/track_info_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/standalone/arrangement/offline_http_getter.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_recording_status_bar.h"

namespace {

using Calls = std::vector<std::string>;

// Bea's only version asks for a newer application; Ann 0.5 is not installed, 1.0 and 2.0 are.
const char* const kCatalogue = R"([
  {"voices": {"speaker": {"name": "Bea"}, "type": {"id": 1},
              "voicefiles": [{"name": "bea.dat", "version": "1.0", "active_after_this_version": "1.13"}]}},
  {"voices": {"speaker": {"name": "Ann"}, "type": {"id": 1}, "language": {"name": "Japanese"},
              "voicefiles": [{"name": "ann.dat", "version": "0.5"}, {"name": "ann.dat", "version": "1.0"},
                             {"name": "ann.dat", "version": "2.0"}]}}
])";

// One header at a time, inside a parent that records the status bar.
class HeaderFixture : public dwtest::ArrangementTest {
 protected:
  // Members are built in declaration order, so client_ has to stay declared ahead of manager_,
  // which is given it here.
  HeaderFixture()
      : client_("", 0, 2, std::make_unique<dwtest::OfflineHttpGetter>()),
        manager_(client_, DEFAULT_SONG_VOICE_DIR()) {
    VoiceDirInfo dirs;
    dirs.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    VoiceCatalogue catalogue(dirs);
    catalogue.Fill(juce::JSON::parse(kCatalogue));
    // The catalogue is local to this constructor, so the fixture keeps the parsed speakers itself.
    // Each header is built from them.
    speakers_ = catalogue.speakers;
    parent_.setSize(400, 200);
  }
  ~HeaderFixture() override {
    // The header goes first, while the parent it sits in, the speaker list and the voice files
    // still exist. The folder is removed so that no test finds another's voices.
    header_.reset();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  TrackInfoPanel& Build(int index, int width = 300, int height = 60) {
    // Without this line the new header would be made before the old one is destroyed. A reference
    // from an earlier Build is no longer valid after this.
    header_.reset();
    header_ = std::make_unique<TrackInfoPanel>(index, tracks_, speakers_, manager_, boxes_);
    parent_.addAndMakeVisible(*header_);
    header_->setBounds(0, 0, width, height);
    return *header_;
  }

  static juce::File VoiceFolder(const juce::String& stem, const juce::String& version) {
    return DEFAULT_SONG_VOICE_DIR().getChildFile(stem).getChildFile(version);
  }
  // Puts a file where the header expects a voice: "ann.dat" with version "1.0" becomes
  // ann/1.0/ann.dat under the voice folder. It has to return void, because the fatal ASSERT checks
  // leave the function with a plain return.
  static void Install(const juce::String& file, const juce::String& version) {
    const juce::File folder = VoiceFolder(file.upToLastOccurrenceOf(".", false, false), version);
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile(file).replaceWithText("voice"));
  }
  // Returns a reference into speakers_, so a test that wants to alter the voice takes a copy. An
  // unknown pair throws and fails the test at once.
  const VoiceInformation_V2& Voice(const char* speaker, const char* version) const {
    for (const SpeakerInformation_V2& s : speakers_)
      for (const VoiceInformation_V2& v : s.voices)
        if (s.name == speaker && v.version == version) return v;
    throw std::runtime_error("no such voice");
  }
  // Reduces each message to its type number and text, so that a whole list can be compared in one
  // check. In the tests below, refusals and failures have type 1 and a successful deletion has
  // type 3.
  std::vector<std::pair<int, std::string>> Messages() const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& m : parent_.messages) out.emplace_back(static_cast<int>(m.type), m.text.toStdString());
    return out;
  }

  ZelbrookApiClient client_;
  SpeakerDataDownloadManager manager_;
  std::vector<SpeakerInformation_V2> speakers_;
  dwtest::RecordingStatusBarParent parent_;
  std::unique_ptr<TrackInfoPanel> header_;
};

TEST_F(HeaderFixture, UpdateTrackInfoShowsTheEnginesTrack) {
  struct Case {
    const char* name;
    ITrackControl::TrackState state;
    bool solo;
    bool mute;
  };
  // The engine has four states but the header only two switches. A track silenced by another
  // track's solo shows its mute switch on, just like a muted one.
  const Case cases[] = {
      {"normal", ITrackControl::NORMAL, false, false},
      {"soloed", ITrackControl::SOLO, true, false},
      {"muted", ITrackControl::MUTE, false, true},
      {"silenced by another solo", ITrackControl::SILENCED_BY_SOLO, false, true},
  };
  tracks_.AddAudioTrack("Drums");
  TrackInfoPanel& header = Build(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracks_.tracks[0].info.state = c.state;
    header.UpdateTrackInfo();
    EXPECT_EQ(header.GetSoloButton().getToggleState(), c.solo);
    EXPECT_EQ(header.GetMuteButton().getToggleState(), c.mute);
  }
  // Setting the switches from the engine's state must not send a change back to the engine, or
  // every refresh would act like a click.
  EXPECT_TRUE(tracks_.calls.empty()) << "showing the track changes nothing in the engine";

  tracks_.tracks[0].info = {"Drums", ITrackControl::AUDIO, ITrackControl::SOLO, -6.0, 0.5, true};
  header.UpdateTrackInfo();
  EXPECT_EQ(header.GetNameLabel().getText(), "Drums");
  EXPECT_NEAR(header.GetVolumeSlider().getValue(), -6.0, 1e-9);
  EXPECT_NEAR(header.GetPanSlider().getValue(), 0.5, 1e-9);
  EXPECT_TRUE(header.IsSelected());
}

TEST_F(HeaderFixture, FailedTrackReadShowsAnEmptySingerTrack) {
  tracks_.AddAudioTrack("Drums");
  // Track 0 gets a state, volume, pan and selection that differ from the expected defaults, so a
  // header that read the wrong track would be noticed.
  tracks_.tracks[0].info = {"Drums", ITrackControl::AUDIO, ITrackControl::MUTE, -12.0, -1.0, true};
  // No track 1 in the engine.
  TrackInfoPanel& header = Build(1);
  EXPECT_EQ(header.GetNameLabel().getText(), "");
  EXPECT_NE(header.GetFreezeButton(), nullptr) << "a singer track";
  EXPECT_NE(header.GetSpeakerSelectionBox(), nullptr);
  EXPECT_FALSE(header.GetMuteButton().getToggleState());
  EXPECT_NEAR(header.GetVolumeSlider().getValue(), 0.0, 1e-9);
  EXPECT_NEAR(header.GetPanSlider().getValue(), 0.0, 1e-9);
  EXPECT_FALSE(header.IsSelected());
}

TEST_F(HeaderFixture, FirstTrackShowsNumberZero) {
  tracks_.AddAudioTrack("Drums");
  TrackInfoPanel& header = Build(0);
  const juce::Image painted = PaintedImage(header);

  // The number drawn alone over the header's background, as the header draws it.
  juce::Image expected(juce::Image::ARGB, 20, 20, true);
  {
    // Graphics lives only inside this block, so that drawing has ended before the pixels are read.
    juce::Graphics g(expected);
    g.fillAll(look_and_feel_.findColour(16));
    g.setColour(header.findColour(juce::Label::textColourId));
    g.setFont(juce::Font(12.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    g.drawText("0", juce::Rectangle<int>(0, 0, 20, 20), juce::Justification::centred, false);
  }
  int textPixels = 0;
  // Only rows and columns 2 to 17 are compared, because the header draws its outline along the
  // edges.
  for (int y = 2; y < 18; ++y) {
    for (int x = 2; x < 18; ++x) {
      EXPECT_EQ(painted.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << "," << y;
      if (expected.getPixelAt(x, y) != look_and_feel_.findColour(16)) ++textPixels;
    }
  }
  // Two blank images would match as well. Counting pixels that differ from the background makes
  // sure that a digit was drawn.
  EXPECT_GT(textPixels, 5);
}

TEST_F(HeaderFixture, FreezeSwitchAndOutlineColours) {
  tracks_.AddSingerTrack("Vocal");
  TrackInfoPanel& header = Build(0);
  TrackInfoPanel::FreezeButton& freeze = *header.GetFreezeButton();
  // Left of the image, inside the rounded body.
  const auto body = [&freeze] { return PaintedImage(freeze).getPixelAt(2, freeze.getHeight() / 2); };
  // Grey has a saturation of 0, and 0 times 0.9 is still 0, so the off colour comes out unchanged.
  // The accent colour below does change and needs the same factor in its expected value.
  EXPECT_EQ(body(), juce::Colour(0xFF505050)) << "grey keeps its colour at 0.9 saturation";
  // Without a notification only the look changes. A real click would start freezing.
  freeze.setToggleState(true, juce::dontSendNotification);
  EXPECT_EQ(body(), look_and_feel_.findColour(0).withMultipliedSaturation(0.9f));

  // An unselected header is outlined in colour 21; a selected one in the accent colour, over its children.
  EXPECT_EQ(PaintedImage(header).getPixelAt(150, 0), look_and_feel_.findColour(21));
  tracks_.tracks[0].info.selected = true;
  header.UpdateTrackInfo();
  const juce::Image selected = PaintedImage(header);
  EXPECT_EQ(selected.getPixelAt(150, 1), look_and_feel_.findColour(0));
  // A component paints itself before its children, so the outline can cover the picker only if it
  // is drawn after them.
  EXPECT_EQ(selected.getPixelAt(50, 2), look_and_feel_.findColour(0)) << "over the voice picker";
}

TEST_F(HeaderFixture, SliderDragRecordsOneUndoStep) {
  tracks_.AddAudioTrack("Drums");
  tracks_.tracks[0].info.volume = -6.0;
  TrackInfoPanel& header = Build(0);
  VolumeSlider& slider = header.GetVolumeSlider();
  const float y = slider.getHeight() / 2.0f;
  // Turns a value into the x of the thumb, so a press lands on the current value and does not move
  // the slider by itself.
  const auto xOf = [&slider](double value) { return static_cast<float>(slider.getPositionOfValue(value)); };

  MouseGesture drag(slider);
  drag.Press(xOf(-6.0), y);
  for (double value : {-4.5, -3.0, -1.5, 0.0}) drag.DragTo(xOf(value), y);
  drag.Release();
  int steps = 0;
  // The opening bracket in the prefix keeps "SetVolumeToUndoManager(" out of the count.
  for (const std::string& call : tracks_.calls) steps += call.rfind("SetVolume(0, ", 0) == 0 ? 1 : 0;
  EXPECT_GE(steps, 4) << "every step of the drag reaches the engine";
  // Guards the index below, as size() - 2 would wrap around for a shorter list.
  ASSERT_GE(tracks_.calls.size(), 2u);
  EXPECT_EQ(tracks_.calls[tracks_.calls.size() - 2], "SetVolume(0, 0)");
  // The undo step names the value before the press and the one after the release, -6 and 0. The
  // values passed on the way are sent to the engine but leave no undo step of their own.
  EXPECT_EQ(std::count(tracks_.calls.begin(), tracks_.calls.end(), "SetVolumeToUndoManager(0, -6, 0)"), 1);

  tracks_.calls.clear();
  MouseGesture click(slider);
  // The press is on the value the drag ended with, so neither the volume nor the undo history may
  // change.
  click.Press(xOf(0.0), y).Release();
  EXPECT_EQ(tracks_.calls, Calls{}) << "a click that changes nothing records nothing";

  tracks_.tracks[0].info.pan = -0.5;
  header.UpdateTrackInfo();
  PanSlider& pan = header.GetPanSlider();
  MouseGesture panDrag(pan);
  // The drag passes the centre on its way, yet the only undo step goes straight from -0.5 to 0.5
  // and is the last call.
  panDrag.Press(static_cast<float>(pan.getPositionOfValue(-0.5)), y)
      .DragTo(static_cast<float>(pan.getPositionOfValue(0.0)), y)
      .DragTo(static_cast<float>(pan.getPositionOfValue(0.5)), y)
      .Release();
  EXPECT_EQ(tracks_.calls.back(), "SetPanToUndoManager(0, -0.5, 0.5)");
  EXPECT_EQ(std::count_if(tracks_.calls.begin(), tracks_.calls.end(),
                          [](const std::string& c) { return c.rfind("SetPanToUndoManager", 0) == 0; }),
            1);
}

TEST_F(HeaderFixture, PanTextNamesTheSide) {
  tracks_.AddAudioTrack("Drums");
  PanSlider& pan = Build(0).GetPanSlider();
  // The number is the distance from the centre in percent and the letter is the side, so -0.5
  // reads "L50". The centre has no number.
  const std::pair<double, const char*> cases[] = {{-0.5, "L50"}, {0.0, "C"}, {1.0, "R100"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(pan.getTextFromValue(value), text) << value;
}

TEST_F(HeaderFixture, CompactAndTallLayouts) {
  tracks_.AddSingerTrack("Vocal");
  // Two slider rows of 17 below the name would end at 22 + 17 + 17 = 56, more than this height of
  // 50, so volume and pan have to share one row.
  TrackInfoPanel& header = Build(0, 300, 50);
  // Compact: mute, solo and freeze left of the name; the sliders share one row.
  EXPECT_EQ(header.GetMuteButton().getBounds(), juce::Rectangle<int>(108, 3, 20, 18));
  EXPECT_EQ(header.GetSoloButton().getBounds(), juce::Rectangle<int>(128, 3, 20, 18));
  EXPECT_EQ(header.GetFreezeButton()->getBounds(), juce::Rectangle<int>(148, 3, 20, 18));
  EXPECT_EQ(header.GetNameLabel().getBounds(), juce::Rectangle<int>(168, 2, 110, 20));
  // The shared row runs from 108 to 278, as far as the name above it. Of these 170 pixels the two
  // labels take 30 each, and the sliders split the remaining 110 into 55 each.
  EXPECT_EQ(header.GetVolumeLabel().getBounds(), juce::Rectangle<int>(108, 22, 30, 17));
  EXPECT_EQ(header.GetVolumeSlider().getBounds(), juce::Rectangle<int>(138, 22, 55, 17));
  EXPECT_EQ(header.GetPanLabel().getBounds(), juce::Rectangle<int>(193, 22, 30, 17));
  EXPECT_EQ(header.GetPanSlider().getBounds(), juce::Rectangle<int>(223, 22, 55, 17));
  EXPECT_EQ(header.GetSpeakerSelectionBox()->getBounds(), juce::Rectangle<int>(20, 0, 86, 50));
  EXPECT_EQ(header.GetVolumeLabel().getText(), "VOL");

  header.setSize(300, 60);
  // Tall: mute and solo open the second row, freeze sits under solo beside pan.
  EXPECT_EQ(header.GetNameLabel().getBounds(), juce::Rectangle<int>(125, 2, 173, 20));
  EXPECT_EQ(header.GetMuteButton().getBounds(), juce::Rectangle<int>(125, 22, 20, 17));
  EXPECT_EQ(header.GetSoloButton().getBounds(), juce::Rectangle<int>(145, 22, 20, 17));
  EXPECT_EQ(header.GetVolumeLabel().getBounds(), juce::Rectangle<int>(165, 22, 30, 17));
  EXPECT_EQ(header.GetVolumeSlider().getBounds(), juce::Rectangle<int>(195, 22, 103, 17));
  EXPECT_EQ(header.GetFreezeButton()->getBounds(), juce::Rectangle<int>(145, 39, 20, 17));
  EXPECT_EQ(header.GetPanLabel().getBounds(), juce::Rectangle<int>(165, 39, 30, 17));
  EXPECT_EQ(header.GetPanSlider().getBounds(), juce::Rectangle<int>(195, 39, 103, 17));

  // Narrower than two and a half pictures: short labels.
  header.setSize(250, 60);
  EXPECT_EQ(header.GetVolumeLabel().getText(), "V");
  EXPECT_EQ(header.GetPanLabel().getText(), "P");
  EXPECT_EQ(header.GetVolumeLabel().getWidth(), 15);

  // No room below the name: no sliders.
  header.setSize(300, 30);
  EXPECT_FALSE(header.GetVolumeSlider().isVisible());
  EXPECT_FALSE(header.GetPanLabel().isVisible());
}

TEST_F(HeaderFixture, MouseDownSelectsUnlessRightClickOnSelected) {
  tracks_.AddAudioTrack("Drums");
  tracks_.AddAudioTrack("Bass");
  TrackInfoPanel& header = Build(1);
  const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
  header.mouseDown(MakeMouseEvent(header, {150, 5}, right, {150, 5}, juce::Time(), false));
  EXPECT_EQ(tracks_.calls, Calls{"SetSelected(1, true)"}) << "a right-click selects an unselected header";

  // The header knows that it is selected only after reading the track again. From then on a
  // right-click leaves the selection as it is, while a left click still sends SetSelected.
  header.UpdateTrackInfo();
  tracks_.calls.clear();
  header.mouseDown(MakeMouseEvent(header, {150, 5}, right, {150, 5}, juce::Time(), false));
  EXPECT_EQ(tracks_.calls, Calls{});
  dwtest::Click(header);
  EXPECT_EQ(tracks_.calls, Calls{"SetSelected(1, true)"});
}

TEST_F(HeaderFixture, ControlsActOnTheEngine) {
  tracks_.AddAudioTrack("Drums");
  TrackInfoPanel& header = Build(0);
  dwtest::Click(header.GetSoloButton());
  dwtest::Click(header.GetMuteButton());
  // The synchronous notification makes the label report the new text before the calls are
  // compared. setText alone stands in for an edit by the user.
  header.GetNameLabel().setText("Lead", juce::sendNotificationSync);
  EXPECT_EQ(tracks_.calls, (Calls{"SetSolo(0, true)", "SetMute(0, true)", "SetTrackName(0, Lead)"}));
}

TEST_F(HeaderFixture, NameEditsOnDoubleClickOnly) {
  tracks_.AddAudioTrack("Drums");
  TrackInfoPanel& header = Build(0);
  juce::Label& name = header.GetNameLabel();
  // Builds an event on the name label with the given number of clicks. The test passes it to the
  // header directly, as the header handles the mouse for its label too.
  const auto click = [&name](int clicks) { return MouseAt(name, {10, 5}, clicks).getEventRelativeTo(&name); };
  header.mouseUp(click(1));
  EXPECT_FALSE(name.isBeingEdited());
  header.mouseUp(click(2));
  ASSERT_TRUE(name.isBeingEdited());

  // Clicks inside the editor neither select nor reopen anything.
  tracks_.calls.clear();
  // The editor is a child of the label, so its mouse events have to be told apart from those of
  // the label itself.
  juce::TextEditor& editor = *name.getCurrentTextEditor();
  header.mouseDown(MouseAt(editor, {5, 5}));
  EXPECT_EQ(tracks_.calls, Calls{});
  // Passing true discards the text. The editor is destroyed by this, so the reference above must
  // not be used afterwards.
  name.hideEditor(true);
}

TEST_F(HeaderFixture, TrackMenuActsAtTheHeadersPosition) {
  tracks_.AddAudioTrack("Drums");
  tracks_.AddAudioTrack("Bass");
  TrackInfoPanel& header = Build(1);
  // A right-click selects the header, then its release opens the menu.
  const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
  // The press matters for the menu as well: duplicating and removing work on the selected tracks
  // and take no index, so this header has to be selected before they run.
  header.mouseDown(MakeMouseEvent(header, {150, 5}, right, {150, 5}, juce::Time(), false));
  header.mouseUp(MakeMouseEvent(header, {150, 5}, right, {150, 5}, juce::Time(), false));
  ASSERT_EQ(boxes_.menus.size(), 1u);
  EXPECT_EQ(dwtest::RecordingMessageBoxes::ItemTexts(boxes_.menus[0].menu),
            juce::StringArray({"Add Song Track", "Add Audio Track", "Duplicate Track", "Remove Track"}));
  tracks_.calls.clear();
  // The recorded callback can be run once for each item. 0 is what JUCE reports for a menu closed
  // without a choice, and it adds no call. New tracks go in at index 1, the position of this
  // header.
  for (int id : {1, 2, 3, 4, 0}) boxes_.menus[0].chosen(id);
  EXPECT_EQ(tracks_.calls,
            (Calls{"AddTrack(0, 1, )", "AddTrack(2, 1, )", "CopySelectedTracks()", "DeleteSelectedTracks()"}));
}

TEST_F(HeaderFixture, FreezeWindowFollowsTheEngine) {
  tracks_.AddSingerTrack("Vocal");
  TrackInfoPanel& header = Build(0);
  TrackInfoPanel::FreezeButton& freeze = *header.GetFreezeButton();
  dwtest::Click(freeze);
  ASSERT_TRUE(freeze.getToggleState());
  EXPECT_EQ(tracks_.calls, Calls{"StartFreezing(0)"});
  ASSERT_EQ(boxes_.progress_windows.size(), 1u);
  auto& window = *boxes_.progress_windows.back();
  EXPECT_EQ(window.title, "Arvelle");
  EXPECT_EQ(window.text, "Freezing now...");
  EXPECT_TRUE(header.isTimerRunning());

  // The timer callback is called by hand, so the test does not wait for real time. 50 of 200 moves
  // the bar to 0.25.
  tracks_.tracks[0].freeze_progress = 50;
  tracks_.tracks[0].freeze_total = 200;
  header.timerCallback();
  EXPECT_DOUBLE_EQ(window.value, 0.25);
  tracks_.tracks[0].freeze_progress = 150;
  // A total of 0 cannot be divided by, so the window keeps its last value although the progress
  // has gone on to 150.
  tracks_.tracks[0].freeze_total = 0;
  header.timerCallback();
  EXPECT_DOUBLE_EQ(window.value, 0.25) << "an unknown total leaves the bar";

  // The engine finishes: the window closes without acting, the switch shows the freeze file.
  tracks_.tracks[0].freezing = false;
  tracks_.tracks[0].freezed = true;
  header.timerCallback();
  EXPECT_FALSE(window.open);
  // -1 means that the window was closed by the program. 0 is the cancel answer, which would stop
  // and unlock the track, and the unchanged call list below shows that this did not happen.
  EXPECT_EQ(window.result, -1);
  EXPECT_FALSE(header.isTimerRunning());
  EXPECT_TRUE(freeze.getToggleState());
  EXPECT_EQ(tracks_.calls, Calls{"StartFreezing(0)"});

  // A freeze that fails leaves no freeze file: the switch goes off.
  dwtest::Click(freeze);
  // Answering 1 unlocks the track and switches the button off, so the next click starts a second
  // freeze.
  boxes_.questions.back().answered(1);
  dwtest::Click(freeze);
  tracks_.tracks[0].freezing = false;
  header.timerCallback();
  EXPECT_FALSE(freeze.getToggleState());
}

TEST_F(HeaderFixture, CancelStopsAndUnlocks) {
  tracks_.AddSingerTrack("Vocal");
  TrackInfoPanel& header = Build(0);
  dwtest::Click(*header.GetFreezeButton());
  ASSERT_EQ(boxes_.progress_windows.size(), 1u);
  // Closing with 0 is what the cancel button does. Freezing has to be stopped before the track is
  // unlocked, and the switch then goes back to off.
  boxes_.progress_windows.back()->Close(0);
  EXPECT_EQ(tracks_.calls, (Calls{"StartFreezing(0)", "Stop(0)", "Unlock(0)"}));
  EXPECT_FALSE(header.GetFreezeButton()->getToggleState());
}

TEST_F(HeaderFixture, SwitchingOffAsksBeforeUnlocking) {
  tracks_.AddSingerTrack("Vocal");
  // The state is set before Build, so the header starts with its switch on and the first click is
  // one that switches off.
  tracks_.tracks[0].freezed = true;
  TrackInfoPanel& header = Build(0);
  TrackInfoPanel::FreezeButton& freeze = *header.GetFreezeButton();
  ASSERT_TRUE(freeze.getToggleState());

  dwtest::Click(freeze);
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].title, "Arvelle");
  EXPECT_EQ(boxes_.questions[0].text, "Unlock the track?");
  // The click has already turned the switch off, so a refusal has to turn it on again. Nothing may
  // have reached the engine by then.
  boxes_.questions[0].answered(0);
  EXPECT_TRUE(freeze.getToggleState()) << "no keeps the track frozen";
  EXPECT_EQ(tracks_.calls, Calls{});

  dwtest::Click(freeze);
  // The second click asks a new question, hence back() and not the one already answered.
  boxes_.questions.back().answered(1);
  EXPECT_FALSE(freeze.getToggleState());
  EXPECT_EQ(tracks_.calls, Calls{"Unlock(0)"});
}

TEST_F(HeaderFixture, AnswersAfterTheHeaderIsGoneDoNothing) {
  tracks_.AddSingerTrack("Vocal");
  tracks_.tracks[0].freezed = true;
  TrackInfoPanel& header = Build(0);
  dwtest::Click(*header.GetFreezeButton());
  // The question is still open when its header is destroyed. Its callback runs later and must
  // notice that the header is gone before touching it or the engine.
  header_.reset();
  boxes_.questions.back().answered(1);
  EXPECT_EQ(tracks_.calls, Calls{});

  tracks_.tracks[0].freezed = false;
  TrackInfoPanel& next = Build(0);
  dwtest::Click(*next.GetFreezeButton());
  header_.reset();
  EXPECT_EQ(boxes_.progress_windows.back()->result, -1) << "the window closes with the header";
  // Destroying the header closes the window without an answer, so neither Stop nor Unlock is sent
  // and the engine goes on freezing.
  EXPECT_EQ(tracks_.calls, Calls{"StartFreezing(0)"});
}

TEST_F(HeaderFixture, ChangeVoiceLoadsOnlyInstalledVoices) {
  Install("ann.dat", "1.0");
  tracks_.AddSingerTrack("Vocal");
  TrackInfoPanel& header = Build(0);

  // Version 0.5 is in the catalogue but was not installed. The check comes before the engine is
  // asked, so there is a message and no LoadVoice call.
  EXPECT_FALSE(header.ChangeVoice(Voice("Ann", "0.5")));
  EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{{1, "Not Selectable: Ann"}}));
  EXPECT_EQ(tracks_.calls, Calls{});

  EXPECT_TRUE(header.ChangeVoice(Voice("Ann", "1.0")));
  EXPECT_EQ(tracks_.calls, Calls{"LoadVoice(0)"});
  EXPECT_EQ(tracks_.tracks[0].voice.getProperty("CharacterName").toString(), "Ann");
  EXPECT_EQ(tracks_.tracks[0].voice.getProperty("VoiceVersion").toString(), "1.0");

  parent_.messages.clear();
  tracks_.load_result = false;
  // Gives the picker a selection first, so that the failed load has something to clear. Otherwise
  // the picker would go on showing a voice the track does not use.
  header.GetSpeakerSelectionBox()->SetSelectedVoice(Voice("Ann", "1.0"));
  EXPECT_FALSE(header.ChangeVoice(Voice("Ann", "1.0")));
  EXPECT_FALSE(header.GetSpeakerSelectionBox()->GetSelectedVoice().has_value());
  EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{{1, "Failed to load voice: Ann"}}));

  parent_.messages.clear();
  // A copy, so that the speaker list stays as it is. With this file name the voice belongs to no
  // speaker, and the change is refused without a message.
  VoiceInformation_V2 unknown = Voice("Ann", "1.0");
  unknown.name = "zed.dat";
  EXPECT_FALSE(header.ChangeVoice(unknown));
  EXPECT_TRUE(parent_.messages.empty());
}

TEST_F(HeaderFixture, DeletingAVoiceRefreshesThePicker) {
  // Bea's voice is installed too, so that only its demand for a newer application can keep it from
  // being picked below.
  Install("bea.dat", "1.0");
  Install("ann.dat", "1.0");
  Install("ann.dat", "2.0");
  tracks_.AddSingerTrack("Vocal");
  tracks_.tracks[0].voice = Voice("Ann", "1.0").ConvertToValueTree("Ann", "Japanese");
  TrackInfoPanel& header = Build(0);

  // The track uses exactly this voice and version, so the request is ignored without a message and
  // the files stay.
  header.DeleteVoiceFile(Voice("Ann", "1.0"));
  EXPECT_TRUE(VoiceFolder("ann", "1.0").isDirectory()) << "the voice in use stays";
  EXPECT_TRUE(parent_.messages.empty());

  // A track without a voice takes the first usable one once another is deleted; Bea's asks for a newer version.
  tracks_.tracks[0].voice = {};
  // Build destroys the previous header, so `header` must not be used from here on.
  TrackInfoPanel& empty = Build(0);
  ASSERT_FALSE(empty.GetSpeakerSelectionBox()->GetSelectedVoice().has_value());
  // Deleting 2.0 leaves Ann 1.0 as the only voice that is both installed and usable. The header
  // loads it into the empty track and selects it in the picker, which the checks below follow step
  // by step.
  empty.DeleteVoiceFile(Voice("Ann", "2.0"));
  EXPECT_FALSE(VoiceFolder("ann", "2.0").exists());
  EXPECT_TRUE(VoiceFolder("ann", "1.0").isDirectory());
  EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{{3, "Voice files have been deleted."}}));
  EXPECT_EQ(tracks_.calls, Calls{"LoadVoice(0)"});
  EXPECT_EQ(tracks_.tracks[0].voice.getProperty("VoiceVersion").toString(), "1.0");
  ASSERT_TRUE(empty.GetSpeakerSelectionBox()->GetSelectedVoice().has_value());
  EXPECT_TRUE(empty.GetSpeakerSelectionBox()->GetSelectedVoice()->Equals(Voice("Ann", "1.0")));
}

TEST_F(HeaderFixture, DeletingRefusesFoldersOutsideOneVoiceVersion) {
  const juce::File root = DEFAULT_SONG_VOICE_DIR();
  Install("ann.dat", "1.0");
  // Creates vocoder/x/vocoder.bin, which has the same shape as a voice version, so it can be told
  // from one only by the folder's name.
  Install("vocoder.bin", "x");
  // Folders elsewhere that links under the voice root point at.
  const juce::File outside = root.getParentDirectory().getChildFile("outside");
  ASSERT_TRUE(outside.getChildFile("1.0").createDirectory());
  ASSERT_TRUE(outside.getChildFile("1.0/keep.dat").replaceWithText("keep"));
  ASSERT_TRUE(root.getChildFile("linked").createDirectory());
  // The object is the target and the argument is the link. Here only the version folder is a link;
  // the next one links the whole stem folder, so that its 1.0 is a real folder in the wrong place.
  ASSERT_TRUE(outside.getChildFile("1.0").createSymbolicLink(root.getChildFile("linked/1.0"), true));
  ASSERT_TRUE(outside.createSymbolicLink(root.getChildFile("stemlink"), true));

  tracks_.AddSingerTrack("Vocal");
  TrackInfoPanel& header = Build(0);
  struct Case {
    const char* name;
    const char* file;
    const char* version;
  };
  // The folder is built from the file's stem and the version. An empty version would mean all of
  // ann, an empty stem a folder right under the root, and ".." the root itself. The two links lead
  // out of the root, and 9.9 does not exist.
  const Case cases[] = {
      {"empty version", "ann.dat", ""},
      {"empty stem", ".dat", "1.0"},
      {"parent version", "ann.dat", ".."},
      {"the vocoder folder", "vocoder.bin", "x"},
      {"linked version folder", "linked.dat", "1.0"},
      {"linked stem folder", "stemlink.dat", "1.0"},
      {"missing folder", "ann.dat", "9.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent_.messages.clear();
    VoiceInformation_V2 voice = Voice("Ann", "1.0");
    voice.name = c.file;
    voice.version = c.version;
    header.DeleteVoiceFile(voice);
    // One and the same message for each case: the caller learns that nothing was deleted but not
    // why.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, std::string>>{{1, "Error in deleting voice files."}}));
  }
  // The messages alone would not prove that the files are still there, so the voice, the vocoder
  // and the linked file are checked on disk.
  EXPECT_TRUE(VoiceFolder("ann", "1.0").getChildFile("ann.dat").existsAsFile());
  EXPECT_TRUE(root.getChildFile("vocoder/x/vocoder.bin").existsAsFile());
  EXPECT_TRUE(outside.getChildFile("1.0/keep.dat").existsAsFile());
  // This folder lies beside the voice root, so the fixture's own clean-up does not reach it.
  outside.deleteRecursively();
}

}  // namespace
