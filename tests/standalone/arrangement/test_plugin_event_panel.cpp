/*
 * Exercises the singer track's lane: its menu, track selection, file drops, the import of each
 * song format, and the drawing of notes. Files are written to a temporary folder and given to the
 * lane, which asks its questions through recording message boxes. Those keep the completion
 * callbacks, so a test plays the user by calling `chosen`, `finished` or `answered` itself, more
 * than once if it likes. What was loaded is then read from the recorded track calls, and failures
 * from the status bar messages collected by the parent.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/services/config.h"
#include "standalone/arrangement/plugin_event_panel.h"
#include "tests/app/editor/painted_image.h"
#include "tests/standalone/arrangement/arrangement_fixture.h"
#include "tests/support/dw_mouse_events.h"
#include "tests/support/dw_recording_status_bar.h"

namespace dwtest {
namespace {

// A complete song unit in group "a" with a tempo, a 4/4 beat and an empty score. A project built
// from it passes Qpx a group with the same Id.
constexpr const char* kSongHead = R"(<Unit Category="SingerSong" Group="a" StartTime="00:00:00"><Song><Tempo>)"
                                  R"(<Sound Clock="0" Tempo="120"/></Tempo><Beat><Time Clock="0" Beats="4" )"
                                  R"(BeatType="4"/></Beat><Score></Score><Parameter/></Song></Unit>)";

// A one-part score of one whole note.
constexpr const char* kScore =
    R"(<score-partwise><part id="P1"><measure><attributes><divisions>1</divisions></attributes><note><pitch>)"
    R"(<step>C</step><octave>4</octave></pitch><duration>4</duration></note></measure></part></score-partwise>)";

// A QPX project with the units and groups given.
std::string Qpx(const std::string& units, const std::string& groups) {
  return R"(<?xml version="1.0" encoding="utf-8"?><Scenario Code="0"><Sequence Id=""><Scene Id=""><Units>)" + units +
         "</Units><Groups>" + groups +
         R"(</Groups><SoundSetting Rhythm="4/4" MasterVolume="1"/></Scene></Sequence></Scenario>)";
}

// A MIDI file of the given type with `tracks` tracks of one note each after a tempo event, 960 ticks a quarter.
std::string Midi(int type, int tracks) {
  juce::MidiFile file;
  file.setTicksPerQuarterNote(960);
  for (int t = 0; t < tracks; ++t) {
    juce::MidiMessageSequence track;
    // 500000 microseconds a quarter is 120 beats a minute. The first track alone carries it, so a
    // load from another track still has to find the tempo there.
    if (t == 0) track.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0.0);
    // Pitches rise with the track number, and each note lasts 960 ticks, one quarter.
    track.addEvent(juce::MidiMessage::noteOn(1, 60 + t, 0.8f), 0.0);
    track.addEvent(juce::MidiMessage::noteOff(1, 60 + t), 960.0);
    file.addTrack(track);
  }
  juce::MemoryOutputStream out;
  file.writeTo(out, type);
  // MIDI data contains zero bytes, so the string is built from pointer and size. The text
  // conversion serves just to tell an empty stream, which gives an empty string.
  return out.toString().toStdString().empty() ? std::string()
                                              : std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

class PluginEventPanelTest : public ArrangementTest {
 protected:
  PluginEventPanelTest() {
    tracks_.AddSingerTrack("Singer", true);
    parent_.setSize(800, 60);
    // The configuration is shared by the whole process; loading an empty one keeps settings
    // changed by one test out of the next.
    Config::GetInstance().GetConfigFile().replaceWithText("{}");
    Config::GetInstance().LoadConfig();
    MakeLane();
  }

  void MakeLane() {
    // Lane of track 0, created as selected, starting at 0 s with 100 pixels a second, so its 800
    // pixels show 8 s.
    lane_ = std::make_unique<PluginEventPanel>(0, tracks_, true, 0.0, 100.0, boxes_);
    lane_->setBounds(0, 0, 800, 60);
    parent_.addAndMakeVisible(*lane_);
  }

  std::string Write(const std::string& name, const std::string& bytes) { return dir_.Write(name, bytes); }

  // Returns the texts and also checks that each message is an error, so a test that expects a
  // warning reads parent_.messages directly.
  juce::StringArray Messages() const {
    juce::StringArray texts;
    for (const RecordingStatusBarParent::Message& m : parent_.messages) {
      EXPECT_EQ(m.type, StatusBar::MESSAGE_ERROR);
      texts.add(m.text);
    }
    return texts;
  }

  TempDir dir_;
  RecordingStatusBarParent parent_;
  // Declared last, so the lane is destroyed before the parent it sits in.
  std::unique_ptr<PluginEventPanel> lane_;
};

TEST_F(PluginEventPanelTest, LoadFileMenuOffersEveryKindOfSong) {
  MouseGesture(*lane_, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)).Press(10, 10).Release();
  EXPECT_TRUE(tracks_.CallsOf("SetSelected").empty()) << "a menu press on the selected track";
  ASSERT_EQ(boxes_.menus.size(), 1u);
  EXPECT_EQ(RecordingMessageBoxes::ItemTexts(boxes_.menus[0].menu), juce::StringArray("Load File"));
  boxes_.menus[0].chosen(PluginEventPanel::kLoadFileItem);
  ASSERT_EQ(boxes_.file_requests.size(), 1u);
  EXPECT_EQ(boxes_.file_requests[0].title, "Load File");
  EXPECT_EQ(boxes_.file_requests[0].patterns, "*.qpx;*.qpxt;*.mid;*.midi;*.xml;*.musicxml;*.dwsprj");

  // An empty file is what a cancelled chooser returns. Neither it nor a file with a foreign
  // extension may raise a question.
  boxes_.file_requests[0].chosen(juce::File());
  boxes_.file_requests[0].chosen(juce::File(Write("song.txt", "text")));
  EXPECT_TRUE(boxes_.questions.empty());
  boxes_.file_requests[0].chosen(juce::File(Write("song.musicxml", kScore)));
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].title, "Load MusicXML");
}

TEST_F(PluginEventPanelTest, PressesSelectTheTrackExceptAMenuPressOnTheSelectedOne) {
  tracks_.AddSingerTrack("Other");
  PluginEventPanel other(1, tracks_, false, 0.0, 100.0, boxes_);
  other.setSize(800, 60);
  const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
  // A menu press on an unselected track selects it as well as opening the menu. The left presses
  // then select tracks 1 and 0, and the last menu press, on a lane already selected, adds no call:
  // three calls, two menus.
  MouseGesture(other, right).Press(10, 10).Release();
  MouseGesture(other).Press(10, 10).Release();
  MouseGesture(*lane_).Press(10, 10).Release();
  MouseGesture(*lane_, right).Press(10, 10).Release();
  EXPECT_EQ(tracks_.calls, (std::vector<std::string>{"SetSelected(1, true)", "SetSelected(1, true)",
                                                     "SetSelected(0, true)"}));
  EXPECT_EQ(boxes_.menus.size(), 2u);
  // The lane takes its selected state from the track control when it updates, so it learns here
  // that another track was chosen.
  other.UpdateTrackEvent();
  EXPECT_FALSE(other.IsTrackSelected()) << "track 0 was selected last";
}

TEST_F(PluginEventPanelTest, TakesOnlySongFilesDroppedOnIt) {
  struct Case {
    const char* file;
    bool interested;
  };
  // Extensions are matched with their case, so ".MID" is refused where ".mid" is taken.
  const Case cases[] = {{"/a/b.qpx", true},  {"/a/b.qpxt", true},     {"/a/b.mid", true},    {"/a/b.midi", true},
                        {"/a/b.xml", true},  {"/a/b.musicxml", true}, {"/a/b.dwsprj", true}, {"/a/b.MID", false},
                        {"/a/b.wav", false}, {"/a/b", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(lane_->isInterestedInFileDrag({c.file}), c.interested);
  }
  EXPECT_FALSE(lane_->isInterestedInFileDrag({}));

  lane_->fileDragEnter({"/a/b.mid"}, 5, 5);
  // Colour 25 at the lane's upper edge marks a drag in progress, and the drop must take it away
  // again.
  EXPECT_EQ(PaintedImage(*lane_).getPixelAt(400, 2), look_and_feel_.findColour(25));
  const std::string xml = Write("first.xml", kScore);
  // The score asks a question and the MIDI file would open a dialog, so the empty dialog list
  // shows that the second file was not loaded.
  lane_->filesDropped(juce::StringArray(juce::String(xml), juce::String(Write("second.mid", Midi(1, 1)))), 5, 5);
  EXPECT_NE(PaintedImage(*lane_).getPixelAt(400, 2), look_and_feel_.findColour(25));
  ASSERT_EQ(boxes_.questions.size(), 1u) << "only the first file";
  EXPECT_TRUE(boxes_.dialogs.empty());
  lane_->filesDropped({juce::String(dir_.Path().string())}, 5, 5);
  EXPECT_EQ(boxes_.questions.size(), 1u) << "a folder is ignored";
}

TEST_F(PluginEventPanelTest, ReportsEachLoadFailureWithItsOwnTranslation) {
  // Translations are installed for QPX and MIDI texts alike. The table below expects the QPX read
  // errors translated, but the MIDI errors in their English form.
  Translate(
      "\"Failed to read QPX file.\" = \"QPX-READ\"\n\"No singer track in QPX file.\" = \"QPX-NONE\"\n"
      "\"Failed to Load QPX.\" = \"QPX-COPY\"\n\"Failed to open MIDI file.\" = \"MIDI-OPEN\"\n"
      "\"Invalid midi file format.\" = \"MIDI-FORMAT\"");
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  };
  // The missing files get a path from dir_.File and are not written. Type 2 is refused with tracks
  // and without, while type 1 is refused here for having none.
  const Case cases[] = {
      {"unreadable QPX", Write("bad.qpx", "not a project"), "QPX-READ"},
      {"missing QPX", dir_.File("missing.qpx"), "QPX-READ"},
      {"QPX without song tracks", Write("talk.qpxt", Qpx("", R"(<Group Id="t" Category="TextVocal" Name="Talk"/>)")),
       "QPX-NONE"},
      {"missing MIDI", dir_.File("missing.mid"), "Failed to open MIDI file."},
      {"MIDI of type 2", Write("two.mid", Midi(2, 2)), "Invalid midi file format."},
      {"MIDI of type 2 without tracks", Write("empty2.mid", Midi(2, 0)), "Invalid midi file format."},
      {"MIDI without tracks", Write("empty.midi", Midi(1, 0)), "Invalid midi file format."},
      {"not MIDI", Write("text.mid", "MThd garbage"), "Invalid midi file format."},
      {"track data that is no tree", Write("broken.dwsprj", "\x05\xff\xff\xff\x7f"), "This file is not a track-data file."},
      {"a letter named .xml", Write("letter.xml", "Dear Anna,\n"), "This file is not an XML file, or it is cut short."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the comparison also proves that a failure is reported exactly
    // once.
    parent_.messages.clear();
    lane_->LoadFile(juce::File(c.path));
    EXPECT_EQ(Messages(), juce::StringArray(c.message));
  }
  EXPECT_TRUE(boxes_.dialogs.empty());
}

TEST_F(PluginEventPanelTest, QpxTemplateLoadsThroughTheDialog) {
  Translate("\"Failed to Load QPX.\" = \"QPX-COPY\"");
  const std::string qpxt = Write("song.qpxt", Qpx(kSongHead, R"(<Group Id="a" Category="SingerSong" Name="Lead"/>)"));
  lane_->filesDropped({juce::String(qpxt)}, 0, 0);
  ASSERT_EQ(boxes_.dialogs.size(), 1u) << Messages().joinIntoString(",");
  EXPECT_EQ(boxes_.dialogs[0].title, "QPX Import Setting");
  // The box shows the lane's own component, so toggles set through GetQPXImportDialog are the ones
  // the completion reads.
  ASSERT_EQ(boxes_.dialogs[0].content, lane_->GetQPXImportDialog());

  boxes_.dialogs[0].finished(0);
  EXPECT_TRUE(tracks_.CallsOf("LoadQPX").empty()) << "Cancel";
  // The flag given to LoadQPX is the opposite of the toggle: on gives false, off gives true.
  lane_->GetQPXImportDialog()->option_toggle.setToggleState(true, juce::dontSendNotification);
  boxes_.dialogs[0].finished(1);
  lane_->GetQPXImportDialog()->option_toggle.setToggleState(false, juce::dontSendNotification);
  boxes_.dialogs[0].finished(1);
  // Results other than 1 load nothing, so two calls remain after this one.
  boxes_.dialogs[0].finished(9);
  EXPECT_EQ(tracks_.CallsOf("LoadQPX"), (std::vector<std::string>{"LoadQPX(0, false)", "LoadQPX(0, true)"}));
  EXPECT_TRUE(parent_.messages.empty());

  // A refusal by the track control must show as an error, here in English although a translation
  // is installed.
  tracks_.load_result = false;
  boxes_.dialogs[0].finished(1);
  EXPECT_EQ(Messages(), juce::StringArray("Failed to Load QPX.")) << "the track's refusal is not translated";
}

TEST_F(PluginEventPanelTest, MidiLoadsTheFirstChosenTrackWithTheDialogsOptions) {
  // Set to true so that the test can see who changes it: Cancel leaves it, while accepting with
  // the toggle off stores false.
  Config::GetInstance().SetNeedingToQuantize(true);
  const std::string mid = Write("song.mid", Midi(1, 2));
  lane_->LoadFile(juce::File(mid));
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  EXPECT_EQ(boxes_.dialogs[0].title, "MIDI Import Setting");
  MidiImportSettingComponent& dialog = *lane_->GetMidiImportDialog();
  ASSERT_EQ(boxes_.dialogs[0].content, &dialog);

  boxes_.dialogs[0].finished(0);
  EXPECT_TRUE(tracks_.CallsOf("LoadMidi").empty()) << "Cancel";
  EXPECT_TRUE(Config::GetInstance().GetNeedingToQuantize());

  const std::string lyric = Config::GetInstance().GetInitialLyric().toStdString();
  const std::string adjust = Config::GetInstance().GetAdjustingBackgroundAndLyrics() ? "true" : "false";
  dialog.auto_quantize_toggle.setToggleState(false, juce::dontSendNotification);
  boxes_.dialogs[0].finished(1);
  EXPECT_FALSE(Config::GetInstance().GetNeedingToQuantize());
  dialog.auto_quantize_toggle.setToggleState(true, juce::dontSendNotification);
  dialog.tempo_option_toggle.setToggleState(false, juce::dontSendNotification);
  // Sent synchronously, so the dialog has reacted to the track choice before the load below; the
  // event count goes from 3 to 4.
  dialog.track_toggles[0]->setToggleState(true, juce::sendNotificationSync);
  boxes_.dialogs[0].finished(1);
  EXPECT_TRUE(Config::GetInstance().GetNeedingToQuantize());
  // With quantizing off the load gets the fixed value 40; with it on it gets the id selected in
  // the quantize box. The following flag is true once the tempo toggle is off, the reverse of the
  // toggle.
  EXPECT_EQ(tracks_.CallsOf("LoadMidi"),
            (std::vector<std::string>{
                "LoadMidi(0, 3 events, 1 tempos, 0 signatures, 960, 40, false, " + adjust + ", " + lyric + ")",
                "LoadMidi(0, 4 events, 1 tempos, 0 signatures, 960, " +
                    std::to_string(dialog.quantize_box.getSelectedId()) + ", true, " + adjust + ", " + lyric + ")"}));
  EXPECT_TRUE(parent_.messages.empty());

  Translate("\"Failed to Load MIDI.\" = \"MIDI-LOAD\"");
  tracks_.load_result = false;
  boxes_.dialogs[0].finished(1);
  EXPECT_EQ(Messages(), juce::StringArray("Failed to Load MIDI."));
}

TEST_F(PluginEventPanelTest, MusicXmlAndTrackDataAskWhetherToKeepTheMarks) {
  const std::string xml = Write("song.xml", kScore);
  juce::MemoryOutputStream tree;
  // A track-data file is a value tree in JUCE's binary form. The recorder logs the tree's type
  // name, which shows that the file was read back.
  juce::ValueTree("StateInformation").writeToStream(tree);
  const std::string dwsprj =
      Write("track.dwsprj", std::string(static_cast<const char*>(tree.getData()), tree.getDataSize()));
  const std::string lyric = Config::GetInstance().GetInitialLyric().toStdString();
  const std::string adjust = Config::GetInstance().GetAdjustingBackgroundAndLyrics() ? "true" : "false";
  struct Case {
    const char* name;
    std::string path;
    int answer;
    std::vector<std::string> calls;
  };
  // Yes keeps the marks and passes false, No passes true, and Cancel must leave the call list
  // empty.
  const Case cases[] = {
      {"xml yes", xml, MessageBoxes::kYes, {"LoadXml(0, " + xml + ", false, " + adjust + ", " + lyric + ")"}},
      {"xml no", xml, MessageBoxes::kNo, {"LoadXml(0, " + xml + ", true, " + adjust + ", " + lyric + ")"}},
      {"xml cancel", xml, MessageBoxes::kCancel, {}},
      {"dwsprj yes", dwsprj, MessageBoxes::kYes, {"LoadDwsprj(0, StateInformation, false)"}},
      {"dwsprj no", dwsprj, MessageBoxes::kNo, {"LoadDwsprj(0, StateInformation, true)"}},
      {"dwsprj cancel", dwsprj, MessageBoxes::kCancel, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracks_.calls.clear();
    boxes_.questions.clear();
    lane_->LoadFile(juce::File(c.path));
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, c.path == xml ? "Load MusicXML" : "Load dwsprj");
    EXPECT_EQ(boxes_.questions[0].text, "Load tempo, time signature, and key signature?");
    // The question is tied to the lane that asked it.
    EXPECT_EQ(boxes_.questions[0].associated, lane_.get());
    boxes_.questions[0].answered(c.answer);
    EXPECT_EQ(tracks_.calls, c.calls);
  }
  EXPECT_TRUE(boxes_.shown.isEmpty());
  EXPECT_TRUE(parent_.messages.empty());

  tracks_.load_result = false;
  lane_->LoadFile(juce::File(xml));
  // Questions pile up from here on: the loop left one, this load adds a second and the track-data
  // load a third. Hence back(), and the count of 3 at the end.
  boxes_.questions.back().answered(MessageBoxes::kYes);
  EXPECT_EQ(Messages(), juce::StringArray("Failed to Load MusicXML.")) << "a score the track refuses";
  tracks_.load_result = true;

  // The load has to succeed again for this: the box about replaced voices follows a load that went
  // through.
  tracks_.voice_replaced = true;
  lane_->LoadDwsprj(juce::String(dwsprj));
  boxes_.questions.back().answered(MessageBoxes::kNo);
  EXPECT_EQ(boxes_.shown, juce::StringArray("Arvelle|The following tracks are assigned different voice libraries "
                                            "because the voice libraries do not exist in the current environment."));
  lane_->LoadDwsprj(dir_.File("missing.dwsprj"));
  EXPECT_EQ(boxes_.questions.size(), 3u) << "a missing file asks nothing";
}

TEST_F(PluginEventPanelTest, APianoScoreLoadsItsFirstLineAndNamesTheOtherVoicesAndStaves) {
  const std::string piano = DW_TEST_DATA_DIR "/musicxml/piano_pickup_two_staves.musicxml";
  lane_->LoadFile(juce::File(piano));
  ASSERT_EQ(boxes_.questions.size(), 1u);
  boxes_.questions[0].answered(MessageBoxes::kYes);
  EXPECT_EQ(tracks_.CallsOf("LoadXml").size(), 1u);
  ASSERT_EQ(parent_.messages.size(), 1u);
  // Leaving out the other voices and staves is a warning beside a successful load, not an error.
  EXPECT_EQ(parent_.messages[0].type, StatusBar::MESSAGE_WARNING);
  EXPECT_EQ(parent_.messages[0].text, "Loaded the first part (Piano). Not loaded: Piano (voice 2), Piano (staff 2).");
}

TEST_F(PluginEventPanelTest, CompletionAfterTheLaneIsGoneDoesNothing) {
  lane_->LoadFile(juce::File(Write("song.mid", Midi(1, 1))));
  lane_->LoadFile(juce::File(Write("song.xml", kScore)));
  ASSERT_EQ(boxes_.dialogs.size(), 1u);
  ASSERT_EQ(boxes_.questions.size(), 1u);
  // The stored callbacks outlive the lane they came from, as when a track is removed while a
  // dialog is open. They must notice that it is gone and neither use it nor load.
  lane_.reset();
  boxes_.dialogs[0].finished(1);
  boxes_.questions[0].answered(MessageBoxes::kYes);
  EXPECT_TRUE(tracks_.CallsOf("LoadMidi").empty());
  EXPECT_TRUE(tracks_.CallsOf("LoadXml").empty());
}

TEST_F(PluginEventPanelTest, DrawsTheTracksNotesOverTheVisibleSpan) {
  // A single note from 1 to 3 s. With the view starting at 0.5 s it covers x = 50 to 250.
  tracks_.tracks[0].notes = {{1.0, 2.0, 53}};
  lane_->SetStartTime(0.5);
  tracks_.draws.clear();
  const juce::Image image = PaintedImage(*lane_);
  ASSERT_EQ(tracks_.draws.size(), 1u);
  // Full width, with 2 pixels left free above and below: 60 - 4 = 56. The span is 0.5 s plus 800 /
  // 100 = 8 s.
  EXPECT_EQ(tracks_.draws[0].area, juce::Rectangle<int>(0, 2, 800, 56));
  EXPECT_DOUBLE_EQ(tracks_.draws[0].start, 0.5);
  EXPECT_DOUBLE_EQ(tracks_.draws[0].end, 8.5);
  // A singer track has no audio events, and its draw carries -1 as the event index.
  EXPECT_EQ(tracks_.draws[0].event, -1);
  // x = 100 is 1.5 s, inside the note. Both colours are made opaque, so the comparison leaves
  // transparency out.
  EXPECT_EQ(image.getPixelAt(100, 28).withAlpha(1.0f), look_and_feel_.findColour(0).withAlpha(1.0f))
      << "the note, coloured in colour 0";
}

}  // namespace
}  // namespace dwtest
