/*
 * Drops files onto the singer editor and checks what opens, what gets loaded and which messages
 * appear. The inputs are built in code as XML strings, MIDI bytes and saved processor state, then
 * written to the rig's temporary folder. A test drops a path, asks which dialog or question came
 * up, and ends it through boxes_ with a result number. The effect is read back from the score, the
 * notes or the status messages. Opened compares box counts with those of its previous call, so it
 * has to follow each drop whose outcome matters.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/services/config.h"
#include "tests/standalone/arrangement/singer_editor_behaviour_rig.h"

namespace dwtest {
namespace {

// A QPX project whose units and groups are `units` and `groups`.
std::string Project(const std::string& units, const std::string& groups) {
  // Both arguments go into the XML verbatim, so they must already be well-formed and escaped. A
  // unit names its group by Id, and the order of the groups sets the track numbers that the QPX
  // tests answer with.
  return R"(<?xml version="1.0" encoding="utf-8"?><Scenario Code="0"><Sequence Id=""><Scene Id=""><Units>)" + units +
         "</Units><Groups>" + groups +
         R"(</Groups><SoundSetting Rhythm="4/4" MasterVolume="1"/></Scene></Sequence></Scenario>)";
}

// Song tracks "Lead" (90 bpm, 3/4) and "Harmony" around a text-vocal track.
const std::string kSongProject = Project(
    R"(<Unit Category="SingerSong" Group="a" StartTime="00:00:00"><Song><Tempo><Sound Clock="0" Tempo="90"/>)"
    R"(</Tempo><Beat><Time Clock="0" Beats="3" BeatType="4"/></Beat><Score></Score><Parameter/></Song></Unit>)"
    R"(<Unit Category="SingerSong" Group="c" StartTime="00:00:00"><Song><Tempo><Sound Clock="0" Tempo="150"/>)"
    R"(</Tempo><Beat><Time Clock="0" Beats="4" BeatType="4"/></Beat><Score></Score><Parameter/></Song></Unit>)",
    R"(<Group Id="a" Category="SingerSong" Name="Lead"/><Group Id="t" Category="TextVocal" Name="Talk"/>)"
    R"(<Group Id="c" Category="SingerSong" Name="Harmony"/>)");

// This reads as a valid project but has no SingerSong group, so a drop gets past reading and fails
// on the missing singer track instead.
const std::string kTalkAndAudioProject =
    Project(R"(<Unit Category="OuterAudio" Group="o" StartTime="00:00:00" FilePath="x.wav"/>)",
            R"(<Group Id="t" Category="TextVocal" Name="Talk"/><Group Id="o" Category="OuterAudio" Name="Audio"/>)");

// One part in 3/4 at 90 bpm: a rest measure, then a quarter C4 sung "la".
const std::string kMusicXml =
    R"(<?xml version="1.0" encoding="UTF-8"?><score-partwise version="3.1"><part-list><score-part id="P1">)"
    R"(<part-name>V</part-name></score-part></part-list><part id="P1"><measure number="1"><attributes>)"
    R"(<divisions>1</divisions><time><beats>3</beats><beat-type>4</beat-type></time></attributes>)"
    R"(<direction><sound tempo="90"/></direction><note><rest/><duration>3</duration></note></measure>)"
    R"(<measure number="2"><note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>)"
    R"(<lyric><syllabic>single</syllabic><text>la</text></lyric></note></measure></part></score-partwise>)";

// A MIDI file at 480 ticks per quarter: a conductor track, and a track with one note at MIDI tick `noteTick`.
juce::MemoryBlock MidiBytes(int fileType, bool withTracks = true, int noteTick = 1980) {
  // 480 ticks make a quarter here against 960 clocks in the score, so a tick is two clocks and the
  // default tick 1980 lands on clock 3960.
  juce::MidiFile file;
  file.setTicksPerQuarterNote(480);
  // Without tracks the result is a bare header, which a drop reports as an invalid format.
  if (withTracks) {
    juce::MidiMessageSequence conductor;
    // 500000 microseconds per quarter is 120 bpm, the tempo an untouched score has as well.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    conductor.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);
    file.addTrack(conductor);
    juce::MidiMessageSequence notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), noteTick);
    // The note lasts one quarter wherever it starts.
    notes.addEvent(juce::MidiMessage::noteOff(1, 60), noteTick + 480);
    notes.updateMatchedPairs();
    file.addTrack(notes);
  }
  juce::MemoryOutputStream out;
  // The type goes into the header while the tracks stay the same, so the format 2 case differs
  // from a loadable file in that number alone.
  file.writeTo(out, fileType);
  return out.getMemoryBlock();
}

class FilesTest : public SingerEditorBehaviourTest {
 protected:
  // A file `name` in the test's folder holding `bytes`; its full path.
  juce::String Write(const juce::String& name, const void* bytes, size_t size) {
    const juce::File file = juce::File(temp_.Path().string()).getChildFile(name);
    // A failed write is recorded but does not stop the test, because ASSERT macros cannot be used
    // in a function that returns a value. JUCE deletes the target when given zero bytes, so this
    // helper cannot make an empty file.
    EXPECT_TRUE(file.replaceWithData(bytes, size));
    return file.getFullPathName();
  }
  // The size comes from the string object, so a zero byte inside the text would not cut the file
  // short.
  juce::String Write(const juce::String& name, const std::string& text) { return Write(name, text.data(), text.size()); }
  juce::String Write(const juce::String& name, const juce::MemoryBlock& bytes) {
    return Write(name, bytes.getData(), bytes.getSize());
  }

  // Calls the drop handler directly, without asking isInterestedInFileDrag first, so files the
  // editor would refuse reach it too.
  void Drop(const juce::StringArray& files) { controller_->filesDropped(files, 10, 10); }

  // Tempo and Beats read the first event of their track. An untouched score gives 120 and 4, the
  // values the tests take to mean that no marks were loaded.
  double Tempo() { return wrapper_->GetScore().tempo_track_->events_.getChild(0)[ATTRIBUTE_TEMPO]; }
  int Beats() { return wrapper_->GetScore().time_signature_track_->events_.getChild(0)[ATTRIBUTE_BEATS]; }

  // What the last drop opened: the dialog's or the question's title, or "" for nothing.
  juce::String Opened() {
    // The lists of boxes are compared by length with what was seen before. If both a dialog and a
    // question were new, the question's title would win.
    juce::String opened;
    if (boxes_.dialogs.size() > dialogs_seen_) opened = boxes_.dialogs.back().title;
    if (boxes_.questions.size() > questions_seen_) opened = boxes_.questions.back().title;
    // Storing the counts uses up the news: a second call without a new box returns "".
    dialogs_seen_ = boxes_.dialogs.size();
    questions_seen_ = boxes_.questions.size();
    return opened;
  }

  template <typename Content>
  Content& LastContent() {
    // The tests check the title with Opened before they ask for the content, so the last dialog is
    // the one just dropped for.
    auto* content = dynamic_cast<Content*>(boxes_.LastDialog()->getContentComponent());
    EXPECT_NE(content, nullptr);
    return *content;
  }

  // Box counts at the last call of Opened; a longer list means that something new was opened.
  size_t dialogs_seen_ = 0;
  size_t questions_seen_ = 0;
};

// Mixed-case names show that the extension is matched without regard to case.
TEST_F(FilesTest, TheFirstFileChoosesTheRoadByItsExtension) {
  const juce::String qpx = Write("A.QPX", kSongProject);
  const juce::String midi = Write("b.MiDi", MidiBytes(1));
  const juce::String xml = Write("c.musicxml", kMusicXml);
  juce::MemoryBlock state;
  // Real processor state serves as track data, so the file is one the editor could have saved.
  processor_->getStateInformation(state);
  const juce::String data = Write("d.DwSprj", state);
  // The content is valid MusicXML, so the refusal can come only from the missing extension.
  const juce::String none = Write("noext", kMusicXml);
  const juce::String wav = Write("x.wav", "RIFF");
  const juce::String mid = Write("y.mid", MidiBytes(1));
  struct Case {
    juce::StringArray files;
    bool interested;
    const char* opened;
  };
  // In {midi, qpx} the first file decides and the second is ignored. In {wav, mid} the first is of
  // no use, and the loadable second one does not rescue the drop.
  const Case cases[] = {
      {{qpx}, true, "QPX Import Setting"},
      {{midi, qpx}, true, "MIDI Import Setting"},
      {{xml}, true, "Load MusicXML"},
      {{data}, true, "Load dwsprj"},
      {{none}, false, ""},
      {{wav, mid}, false, ""},
      {{}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.joinIntoString(" "));
    EXPECT_EQ(controller_->isInterestedInFileDrag(c.files), c.interested);
    Drop(c.files);
    EXPECT_EQ(Opened(), c.opened);
    // An open dialog would make the next drop fail with a message, so it is cancelled here. The
    // result is not checked because some cases open nothing.
    boxes_.EndLastDialog(0);
  }
  // Unsupported files and an empty list are passed over silently, not reported as errors.
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FilesTest, FilesThatCannotBeLoadedAreReportedWithoutADialog) {
  // The two "missing" cases use names in this folder that are not written, so the path is
  // well-formed but there is no file behind it.
  const juce::File folder(temp_.Path().string());
  struct Case {
    const char* name;
    juce::String path;
    juce::String message;
  };
  // The MIDI texts are shown as they stand.
  const Case cases[] = {
      {"missing QPX", folder.getChildFile("gone.qpx").getFullPathName(), Translated("Failed to read QPX file.")},
      {"not a project", Write("bad.qpx", "<Scenario"), Translated("Failed to read QPX file.")},
      {"no song track", Write("talk.qpxt", kTalkAndAudioProject), Translated("No singer track in QPX file.")},
      {"MIDI format 2", Write("two.mid", MidiBytes(2)), "Invalid midi file format."},
      {"MIDI without tracks", Write("empty.mid", MidiBytes(1, false)), "Invalid midi file format."},
      {"not MIDI", Write("text.mid", "hello"), "Invalid midi file format."},
      {"missing MIDI", folder.getChildFile("gone.mid").getFullPathName(), "Failed to open MIDI file."},
      {"track data cut short", Write("cut.dwsprj", std::string("\x05\xff\xff\xff\x7f junk", 10)),
       Translated("This file is not a track-data file.")},
      {"a letter named .xml", Write("letter.xml", "Dear Anna,\n"),
       Translated("This file is not an XML file, or it is cut short.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drop({c.path});
    EXPECT_EQ(Opened(), "");
    const auto messages = TakeMessages();
    // This also protects messages[0] below. A failed ASSERT leaves the whole test, so later cases
    // would not run.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_ERROR);
    EXPECT_EQ(messages[0].text, c.message);
  }
}

TEST_F(FilesTest, TheChosenQPXTrackLoadsWithOrWithoutItsMarks) {
  const juce::String path = Write("song.qpx", kSongProject);
  struct Case {
    const char* name;
    int result;
    bool loadMarks;
    double tempo;
    int beats;
  };
  // The result is the track's place among the groups, counted from 1: Lead is 1, Talk 2 and
  // Harmony 3, while 0 cancels. Picking the text-vocal track or a number past the end changes
  // nothing and reports nothing.
  const Case cases[] = {
      {"cancelled", 0, true, 120.0, 4},
      {"marks kept", 1, false, 120.0, 4},
      {"marks loaded", 1, true, 90.0, 3},
      {"the other track", 3, true, 150.0, 4},
      {"a text-vocal track", 2, true, 120.0, 4},
      {"past the tracks", 9, true, 120.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drop({path});
    ASSERT_EQ(Opened(), "QPX Import Setting");
    // Set without notification, as the toggle's state is what counts when the dialog ends.
    LastContent<QPXImportSettingComponent>().option_toggle.setToggleState(c.loadMarks, juce::dontSendNotification);
    ASSERT_TRUE(boxes_.EndLastDialog(c.result));
    EXPECT_EQ(Tempo(), c.tempo);
    EXPECT_EQ(Beats(), c.beats);
    EXPECT_TRUE(TakeMessages().empty());
    // Cases that changed the score must return to 120 and 4 with a single undo, which shows that
    // tempo and beats are one step. It also resets the score: without it, Harmony's 150 would
    // still be there for the text-vocal case.
    if (c.tempo != 120.0 || c.beats != 4) {
      ASSERT_TRUE(wrapper_->GetUndoManager().undo()) << "one undoable step";
      EXPECT_EQ(Tempo(), 120.0);
      EXPECT_EQ(Beats(), 4);
    }
  }
}

TEST_F(FilesTest, AFileDroppedWhileADialogIsOpenLeavesTheDialogItsOwnFile) {
  Drop({Write("song.qpx", kSongProject)});
  ASSERT_EQ(Opened(), "QPX Import Setting");
  // The second file is loadable on its own, so it is refused because of the open dialog and not
  // for its content.
  Drop({Write("other.xml", kMusicXml)});
  EXPECT_EQ(Opened(), "");
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Translated("Close the open dialog before loading another file."));
  // Track 3 tells the files apart: Harmony has 150 bpm, while the MusicXML, like Lead, has 90.
  ASSERT_TRUE(boxes_.EndLastDialog(3));
  EXPECT_EQ(Tempo(), 150.0) << "the Harmony track of the file that opened the dialog";
}

TEST_F(FilesTest, TheChosenMIDITrackLoadsOnTheChosenGrid) {
  const juce::String path = Write("song.mid", MidiBytes(1));
  Config& config = Config::GetInstance();
  struct Case {
    const char* name;
    bool quantize;
    int result;
    bool anyTrack;
    std::vector<int> clocks;
  };
  // MIDI tick 1980 is clock 3960: on the 40-tick grid, between two sixteenths.
  const Case cases[] = {
      {"no quantisation: the 40-tick grid", false, 1, true, {3960}},
      {"sixteenths", true, 1, true, {4080}},
      {"cancelled", false, 0, true, {}},
      {"no track chosen", false, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Notes loaded by the previous case would otherwise be counted again.
    Notes().removeAllChildren(nullptr);
    // The setting starts as the opposite of the dialog's choice, so finding c.quantize afterwards
    // proves that accepting the dialog stored it. Config is shared, so a value left by an earlier
    // case could otherwise pass.
    config.SetNeedingToQuantize(!c.quantize);
    Drop({path});
    ASSERT_EQ(Opened(), "MIDI Import Setting");
    auto& dialog = LastContent<MidiImportSettingComponent>();
    dialog.auto_quantize_toggle.setToggleState(c.quantize, juce::dontSendNotification);
    dialog.quantize_box.setSelectedId(240, juce::dontSendNotification);
    if (!c.anyTrack)
      for (auto& toggle : dialog.track_toggles) toggle->setToggleState(false, juce::dontSendNotification);
    ASSERT_TRUE(boxes_.EndLastDialog(c.result));
    EXPECT_EQ(NoteClocks(), c.clocks);
    // Accepting stores the choice even when no track is ticked; for a cancelled dialog the setting
    // is not checked.
    if (c.result == 1) {
      EXPECT_EQ(config.GetNeedingToQuantize(), c.quantize);
    }
    EXPECT_TRUE(TakeMessages().empty());
  }
}

TEST_F(FilesTest, LoadsThatFailAreReportedAsIs) {
  // The files themselves are fine, so both dialogs still open and the failure comes after they are
  // accepted.
  wrapper_->is_analyzer_valid_ = false;  // a track without analyser loads nothing
  Drop({Write("song.mid", MidiBytes(1))});
  ASSERT_EQ(Opened(), "MIDI Import Setting");
  ASSERT_TRUE(boxes_.EndLastDialog(1));
  Drop({Write("song.qpx", kSongProject)});
  ASSERT_EQ(Opened(), "QPX Import Setting");
  ASSERT_TRUE(boxes_.EndLastDialog(1));

  // Messages are collected once after both loads, so their order is checked too: MIDI first, then
  // QPX.
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].type, StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(messages[0].text, "Failed to Load MIDI.");
  EXPECT_EQ(messages[1].type, StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(messages[1].text, "Failed to Load QPX.");
}

TEST_F(FilesTest, MusicXMLAnswersChooseWhetherTheMarksCome) {
  const juce::String path = Write("song.xml", kMusicXml);
  struct Case {
    const char* name;
    int answer;
    size_t notes;
    double tempo;
    int beats;
  };
  // The answers are 0 for cancel, 1 for yes and 2 for no. The yes case stands last because nothing
  // undoes its 90 bpm and 3 beats, which would break the expectations of a case after it.
  const Case cases[] = {
      {"cancel", 0, 0, 120.0, 4},
      {"no: marks kept", 2, 1, 120.0, 4},
      {"yes: marks loaded", 1, 1, 90.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Notes().removeAllChildren(nullptr);
    Drop({path});
    ASSERT_EQ(Opened(), "Load MusicXML");
    EXPECT_EQ(boxes_.questions.back().text, "Load tempo, time signature, and key signature?");
    EXPECT_EQ(boxes_.questions.back().associated, controller_.get());
    ASSERT_TRUE(boxes_.Answer(c.answer));
    // The rest in the first measure yields no note, so a loaded file adds exactly one.
    EXPECT_EQ(static_cast<size_t>(Notes().getNumChildren()), c.notes);
    EXPECT_EQ(Tempo(), c.tempo);
    EXPECT_EQ(Beats(), c.beats);
  }
}

TEST_F(FilesTest, TrackDataLoadsAndTellsOfAReplacedVoice) {
  // Clock 7680 is the start of the third 4/4 measure, at 3840 clocks a measure.
  AddNotes({7680});
  VoiceInformation_V2 gone;
  gone.name = "gone.voice";
  gone.version = "1.0";
  // The voice has to be set before the state is taken, so that the saved data names a voice that
  // is not installed.
  wrapper_->voice_information_ = gone.ConvertToValueTree("Gone", "en_US");
  juce::MemoryBlock state;
  processor_->getStateInformation(state);
  const juce::String path = Write("track.dwsprj", state);
  const juce::String folder = Write("folder.dwsprj", "x");
  // The file is written just to get its path, then replaced by a folder of the same name, so the
  // extension is right but there is nothing to read.
  juce::File(folder).deleteFile();
  juce::File(folder).createDirectory();

  Drop({folder});
  EXPECT_EQ(Opened(), "") << "a folder is no track data";

  struct Case {
    const char* name;
    int answer;
    std::vector<int> clocks;
  };
  for (const Case& c : {Case{"cancel", 0, {}}, Case{"yes", 1, {7680}}}) {
    SCOPED_TRACE(c.name);
    // The track still holds the note that went into the file. Clearing it means that a note at
    // 7680 can only have come from the load.
    Notes().removeAllChildren(nullptr);
    boxes_.shown.clear();
    Drop({path});
    ASSERT_EQ(Opened(), "Load dwsprj");
    ASSERT_TRUE(boxes_.Answer(c.answer));
    EXPECT_EQ(NoteClocks(), c.clocks);
    // The notice about replaced voices is expected exactly when the data is loaded; cancelling
    // shows none.
    const juce::StringArray expected =
        c.clocks.empty()
            ? juce::StringArray()
            : juce::StringArray("Arvelle|The following tracks are assigned different voice libraries because the voice "
                                "libraries do not exist in the current environment.");
    EXPECT_EQ(boxes_.shown, expected);
  }
}

TEST_F(FilesTest, AnswersAfterTheEditorIsGoneLoadNothing) {
  const juce::String path = Write("song.xml", kMusicXml);
  Drop({path});
  ASSERT_EQ(Opened(), "Load MusicXML");
  // The editor is destroyed while its question is still open. The answer that follows is the yes
  // that loads one note elsewhere, so an empty track shows that the late callback did nothing.
  controller_.reset();
  ASSERT_TRUE(boxes_.Answer(1));
  EXPECT_EQ(Notes().getNumChildren(), 0);
}

}  // namespace
}  // namespace dwtest
