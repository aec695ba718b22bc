/*
 * Drives a singer with a real juce::UndoManager through its edits, undo and redo, and compares the
 * whole state before and after. SingerState gathers what the wrapper, its score and the engine
 * hold, so a step that restores only some of them shows up as a difference. SingEditedSong builds
 * the starting song without leaving anything in the history. RefuseNextCall makes one engine call
 * fail, which lets the tests check that a refused edit, undo or redo leaves the song and the
 * history as they were. ExpectOneSong checks agreement inside one state, where SingerState
 * compares two.
 */
#include <fstream>
#include <functional>

#include "app/wrapper/saved_track_load.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "tests/app/wrapper/singer_test_rig.h"
#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

// The whole singer state an undo or a redo gives back: the song, its timing, curves (vibrato included), global
// values, style ratios and tuning, the engine's phonemes and timing, and the phonemes written on the sung notes.
struct SingerState {
  SongPicture song;
  std::vector<std::string> phonemes;
  std::vector<juce::String> note_phonemes;
  std::vector<double> engine_timing;

  static SingerState Of(TestSinger& singer) {
    SingerState state;
    state.song = SongPicture::Of(singer);
    singer.GetPhonemeSequence(state.phonemes);
    // Notes before the start of the second measure are not among the sung ones, so their phonemes
    // are left out of the state.
    const int sung = singer.GetScore().time_signature_track_->GetMeasureClock(1);
    for (const juce::ValueTree& note : singer.GetScore().note_track_.events_) {
      if (ClockOf(note) >= sung) state.note_phonemes.push_back(note[ATTRIBUTE_PHONEME].toString());
    }
    // This timing is read from the engine itself, so a wrapper that restored its own copy but not
    // the engine's would be caught.
    state.engine_timing = ViewOf(singer.singer_).timing;
    return state;
  }
  // Compares member by member and the engine's timing exactly, without a tolerance: an undo has to
  // give back the same doubles, not close ones.
  bool operator==(const SingerState&) const = default;
};

// GoogleTest finds this by name to print a state when a comparison fails. The engine timing is not
// printed, so two states that look alike in a failure may differ there.
void PrintTo(const SingerState& state, std::ostream* out) {
  *out << state.song << "\nphonemes:";
  for (const std::string& phoneme : state.phonemes) *out << ' ' << phoneme;
  *out << "\nnote phonemes:";
  for (const juce::String& phonemes : state.note_phonemes) *out << ' ' << phonemes;
}

// An installed voice record that a voice load accepts.
juce::ValueTree ChoosableVoice(const juce::String& fileName) {
  juce::ValueTree voice = InstallVoice(fileName, "1.0");
  voice.setProperty(ATTRIBUTE_CHARACTER_NAME, "Singer " + fileName, nullptr);
  return voice;
}

class UndoHistory : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    // Sharing the fixture's undo manager lets the tests read the step names directly and clear the
    // history between cases.
    singer_.undo_manager_ = &undo_;
    singer_.voice_language_id_ = SingerConstants::ENGLISH;
  }
  void TearDown() override {
    // The voice check thread has to end, and the messages still pending have to be delivered,
    // before the voice directory is deleted. The wait has no time limit.
    if (singer_.voice_hash_check_thread_ != nullptr) singer_.voice_hash_check_thread_->waitForThreadToExit(-1);
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // Three sung notes after a dynamics mark, two styles, a user timing, a LogF0 and a vibrato curve. With
  // `installed` the voice is an installed one that voice loads can change and bring back.
  void SingEditedSong(bool installed = false) {
    if (installed) {
      // The installed voice is loaded with one note in the score. That note is cleared again
      // afterwards, because the same note is added with the others further down.
      ASSERT_TRUE(singer_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
      // The qualified name picks the wrapper's own load, which takes a voice record, instead of
      // the load without arguments used in the other branch.
      ASSERT_TRUE(singer_.DWSingerWrapper::LoadVoice(ChoosableVoice("a.voice")));
      singer_.GetScore().note_track_.Clear(nullptr);
    } else {
      singer_.LoadVoice();
    }
    // Two styles, as a voice load settles them.
    singer_.voice_information_.removeChild(singer_.voice_information_.getChildWithName(TAG_EMOTION_LIST), nullptr);
    juce::ValueTree styles(TAG_EMOTION_LIST);
    for (const char* label : {"Style1", "Style2"}) {
      styles.appendChild(juce::ValueTree(TAG_EMOTION)
                             .setProperty(ATTRIBUTE_LABEL, label, nullptr)
                             .setProperty(ATTRIBUTE_RATIO, 0.5, nullptr),
                         nullptr);
    }
    singer_.voice_information_.appendChild(styles, nullptr);
    // The engine gets the same ratios that the two style records carry, so both sides start out in
    // agreement. Zero is the engine's code for success.
    ASSERT_EQ(singer_.singer_.SetGlobalInterpolationRatio({0.5, 0.5}, false), 0u);
    // The loop relies on the parameter ids being consecutive and on the attribute table being
    // indexed by them.
    for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
      singer_.global_parameters_.setProperty(global_param_attributes[id],
                                             singer_.GetGlobalParameter(static_cast<DWGlobalParameterID>(id)), nullptr);
    }
    Score& score = singer_.GetScore();
    ASSERT_TRUE(score.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(1920, 3), nullptr));
    for (const juce::ValueTree& note : {Note(3840, 960, "ab"), Note(4800, 960, "cd"), Note(5760, 960, "ef")}) {
      ASSERT_TRUE(score.note_track_.AddEvent(note, nullptr));
    }
    // The engine must hold the song before the next steps: the timing read below belongs to this
    // song, and the curve sizes are taken from its synthesized length.
    ASSERT_TRUE(singer_.SetScoreToDWSinger());
    std::vector<double> timing;
    singer_.GetElapsedTimeParameter(timing, true);
    // With five states a phoneme, index 7 is the third state of the second phoneme. Moving it by
    // 10 ms gives the song a user timing that the edits have to carry along.
    timing.at(7) += 0.01;
    ASSERT_TRUE(singer_.SetElapsedTimeParameterToDWSinger(timing));
    const size_t size = static_cast<size_t>(singer_.GetSynthesizedDataSizeInCoarseTicks());
    singer_.frame_parameter_changes_[1].assign(size, 5.0);
    // This curve covers only half of the song, so the states compared also include a curve shorter
    // than the data.
    singer_.frame_parameter_changes_[2].assign(size / 2, 0.5);
    ASSERT_TRUE(singer_.SetFrameParametersToDWSinger());
    // Tests start from an empty history. A failed ASSERT above returns from this helper only, so
    // the test calling it would go on with a half built song.
    undo_.clearUndoHistory();
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (temp_.Path() / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path) << text;
    return path;
  }

  TestSinger singer_{reporter_};
  juce::UndoManager undo_;
};

// A one-part MusicXML song: a measure of rest, then a quarter "la" on D.
const char* const ONE_NOTE_SONG =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
    "<part-name>V</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
    "<divisions>1</divisions><key><fifths>0</fifths><mode>major</mode></key><time><beats>4</beats>"
    "<beat-type>4</beat-type></time></attributes><direction><sound tempo=\"90\"/></direction><note><rest/>"
    "<duration>4</duration></note></measure><measure number=\"2\"><note><pitch><step>D</step><octave>4</octave>"
    "</pitch><duration>1</duration><lyric><syllabic>single</syllabic><text>la</text></lyric></note><note><rest/>"
    "<duration>3</duration></note></measure></part></score-partwise>\n";

TEST_F(UndoHistory, EveryRecordedEditRoundTripsThroughUndoAndRedo) {
  SingEditedSong(true);
  // This is a copy, so changing its pitch does not touch the song until the edit puts it in place
  // of note 0.
  juce::ValueTree repitched = singer_.GetScore().note_track_.CreateCopyOfEvent(0);
  repitched.setProperty(ATTRIBUTE_PITCH_STEP, 4, nullptr);
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  singer_.CopyCollectiveSelection({3840, 4800}, clip);
  // A record of the same song with values of its own.
  dwsynthesisdata::DWSingerData record;
  {
    dwsinger2::DWScore song;
    ASSERT_TRUE(singer_.GetScore().CopyToDWScore(song, juce::ValueTree(), false, false));
    ASSERT_EQ(record.SetScore(song), 0u);
    // The shift values and the style ratios differ from the singer's, so loading this record
    // changes more than the song and the undo has all of it to give back.
    record.SetGlobalTuneShift(0.5);
    record.SetVocoderLogF0Shift(0.125);
    record.SetGlobalInterpolationRatio({0.2, 0.8});
  }
  juce::MidiMessageSequence midiNotes;
  midiNotes.addEvent(juce::MidiMessage::noteOn(1, 62, juce::uint8{100}).withTimeStamp(1920));
  midiNotes.addEvent(juce::MidiMessage::noteOff(1, 62).withTimeStamp(2400));
  juce::MidiMessageSequence midiTempo;
  // A MIDI tempo is given in microseconds per quarter: 60,000,000 / 666,667 is about 90 quarters a
  // minute.
  midiTempo.addEvent(juce::MidiMessage::tempoMetaEvent(666667).withTimeStamp(0));
  const std::string songPath = WriteFile("song.musicxml", ONE_NOTE_SONG);
  const juce::ValueTree otherVoice = ChoosableVoice("b.voice");
  // The track's own state with another song and tuning, as a saved project holds it.
  juce::ValueTree saved(TAG_PLUGIN_ROOT);
  singer_.AddStateInformation(saved, false);
  juce::ValueTree savedNote = saved.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE).getChildWithName(TAG_NOTE);
  // The handle shares its data with the saved tree, so this changes the lyric in the project that
  // is loaded later.
  savedNote.setProperty(ATTRIBUTE_LYRIC, "xy", nullptr);
  saved.getChildWithName(TAG_PARAMETER).setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.125, nullptr);
  SavedTrackLoadRules rules;
  rules.applyExcitation = [](const juce::ValueTree&) {};
  // A problem reported during the project load fails the test instead of passing unnoticed.
  rules.report = [](const juce::String& problem) { ADD_FAILURE() << problem; };

  struct Case {
    const char* transaction;
    std::function<void(TestSinger&)> edit;
  };
  const Case cases[] = {
      {"Change Timing",
       [](TestSinger& s) {
         std::vector<double> timing;
         s.GetElapsedTimeParameter(timing, false);
         // One value at offset 12 moves only that boundary, by 10 ms, and leaves the rest of the
         // timing to the wrapper.
         ASSERT_TRUE(s.ChangeElapsedTimeParameter({timing.at(12) + 0.01}, 12));
       }},
      {"Change Pitch",
       [](TestSinger& s) {
         // The last argument is the first coarse tick to change, so 1 and 2 go to coarse ticks 3
         // and 4.
         ASSERT_TRUE(s.ChangeFrameParameterInCoarseTicks(8, {1, 2}, 3));
       }},
      {"Change Vibrato",
       [](TestSinger& s) {
         // Two curves change in one call, each with its own start, and must still make a single
         // step in the history.
         ASSERT_TRUE(s.ChangeFrameVibratoParameterInCoarseTicks(9, {1, 2}, 3, 10, {4}, 5));
       }},
      {"Change Emotion Parameters",
       [](TestSinger& s) {
         s.ChangeGlobalInterpolationRatio({0.9, 0.1});
       }},
      {"Change Global Tune", [](TestSinger& s) { s.ChangeGlobalParameter(GLOBAL_TUNE, 0.5); }},
      {"Change Tuning Pitch", [](TestSinger& s) { s.ChangeVocoderLogF0Shift(0.25); }},
      {"Add Tempo", [](TestSinger& s) { ASSERT_TRUE(s.AddMark(TempoTrack::CreateTempoMark(4800, 90), false)); }},
      {"Change Key Signature",
       [](TestSinger& s) { ASSERT_TRUE(s.ChangeMark(0, KeyTrack::CreateKeyMark(0, 0, 2), false)); }},
      {"Delete Dynamic", [](TestSinger& s) { ASSERT_TRUE(s.DeleteMark(1, TAG_DYNAMICS, false)); }},
      {"Change Mark", [](TestSinger& s) { ASSERT_TRUE(s.FollowTempoMarks({TempoTrack::CreateTempoMark(0, 90)})); }},
      {"Change Note", [&](TestSinger& s) { s.ChangeNotes({0}, {repitched}); }},
      {"Delete Note", [](TestSinger& s) { s.DeleteNote(1); }},
      {"Paste Note", [](TestSinger& s) { s.PasteNotes({Note(7680, 480, "gh")}); }},
      {"Join Note",
       [](TestSinger& s) {
         // The notes at 4800 and 5760, each 960 long, become one note of 1920 that covers the same
         // span.
         s.JoinNote({1, 2}, Note(4800, 1920, "cd"));
       }},
      {"Add Note",
       [](TestSinger& s) {
         // The edit has to pass on the undo manager it is handed. An event added with nullptr
         // would not be recorded, and undo would leave it in the song.
         s.EditNoteTrack("Add Note", "Failed to add note", [](NoteTrack& track, juce::UndoManager* um) {
           return track.AddEvent(Note(6720, 480, "gh"), um);
         });
       }},
      {"Insert Measure", [](TestSinger& s) { ASSERT_TRUE(s.InsertMeasures(4800, 1)); }},
      {"Paste Notes and Adjustment Values",
       [&](TestSinger& s) { ASSERT_TRUE(s.PasteCollectiveSelection(clip, 7680, false)); }},
      {"Delete Notes and Adjustment Values",
       [](TestSinger& s) {
         s.ChangeCollectiveSelection({{4800, 5760}}, juce::ValueTree(), false);
       }},
      {"Load MusicXML",
       [&](TestSinger& s) { ASSERT_TRUE(s.LoadFromMusicXML(songPath, false, false, false, "", true)); }},
      {"Load QPX File", [&](TestSinger& s) { ASSERT_TRUE(s.LoadFromQPX(record, false, false, true)); }},
      {"Load MIDI",
       [&](TestSinger& s) {
         ASSERT_TRUE(s.LoadFromMIDI(&midiNotes, midiTempo, {}, 480, 0, false, false, false, "", true));
       }},
      {"Load Voice", [&](TestSinger& s) { ASSERT_TRUE(s.DWSingerWrapper::LoadVoice(otherVoice)); }},
      {"Load Project",
       [&](TestSinger& s) { LoadSavedTrack(s, saved, s.GetVoiceInformation().createCopy(), false, rules); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transaction);
    // Clearing here lets the check after the edit see this case's steps alone.
    undo_.clearUndoHistory();
    const SingerState before = SingerState::Of(singer_);
    const size_t crumbs = Breadcrumbs().size();
    c.edit(singer_);
    EXPECT_EQ(ProblemsSince(crumbs), Crumbs{});
    // However many parts of the state an edit touches, it must leave exactly one step, under this
    // name.
    ASSERT_EQ(undo_.getUndoDescriptions(), juce::StringArray(c.transaction));
    const SingerState after = SingerState::Of(singer_);
    // An edit that changed nothing would pass the undo and redo checks below without testing them.
    EXPECT_FALSE(after == before);
    // The second round catches an undo or a redo that works once but spoils what the next one
    // needs.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(singer_.Undo());
      EXPECT_EQ(SingerState::Of(singer_), before);
      ASSERT_TRUE(singer_.Redo());
      EXPECT_EQ(SingerState::Of(singer_), after);
    }
    // Goes back to the starting song, since the positions and note indices in the table are meant
    // for it and not for the result of the previous case.
    ASSERT_TRUE(singer_.Undo());
    EXPECT_EQ(ProblemsSince(crumbs), Crumbs{});
  }
}

TEST_F(UndoHistory, RefusedEditsChangeNothingAndRecordNothing) {
  SingEditedSong();
  singer_.PasteNotes({Note(7680, 480, "gh")});
  // juce::UndoManager drops the steps to redo as soon as a new action is recorded. If this step is
  // still there after a refused edit, the edit recorded nothing.
  ASSERT_TRUE(singer_.Undo());  // a step to redo, which a refused edit keeps
  EXPECT_EQ(singer_.TakeRefusedEdit(), "");
  struct Case {
    const char* name;
    const char* refusedOp;
    std::function<void(TestSinger&)> edit;
  };
  const Case cases[] = {
      {"timing", "SetParameters",
       [](TestSinger& s) {
         std::vector<double> timing;
         s.GetElapsedTimeParameter(timing, false);
         EXPECT_FALSE(s.ChangeElapsedTimeParameter({timing.at(12) + 0.01}, 12));
       }},
      {"pitch curve", "SetParameters",
       [](TestSinger& s) {
         EXPECT_FALSE(s.ChangeFrameParameterInCoarseTicks(8, {1, 2}, 3));
       }},
      {"vibrato", "SetParameters",
       [](TestSinger& s) {
         EXPECT_FALSE(s.ChangeFrameVibratoParameterInCoarseTicks(9, {1, 2}, 3, 10, {4}, 5));
       }},
      {"style ratios", "SetGlobalInterpolationRatio",
       [](TestSinger& s) {
         s.ChangeGlobalInterpolationRatio({0.9, 0.1});
       }},
      {"global value", "SetGlobalTuneShift", [](TestSinger& s) { s.ChangeGlobalParameter(GLOBAL_TUNE, 0.5); }},
      {"tuning pitch", "SetVocoderLogF0Shift", [](TestSinger& s) { s.ChangeVocoderLogF0Shift(0.25); }},
      {"a note edit whose song the engine cannot analyse", "Analyze", [](TestSinger& s) { s.DeleteNote(1); }},
      {"a mark edit whose song the engine cannot analyse", "Analyze",
       [](TestSinger& s) { EXPECT_FALSE(s.AddMark(TempoTrack::CreateTempoMark(4800, 90), false)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SingerState before = SingerState::Of(singer_);
    // The refusal is set up after the state has been read and just before the edit, so it is the
    // edit's own engine call that fails.
    RefuseNextCall(c.refusedOp);
    const size_t crumbs = Breadcrumbs().size();
    c.edit(singer_);
    EXPECT_FALSE(ProblemsSince(crumbs).empty());
    EXPECT_TRUE(singer_.TakeRefusedEdit().startsWith("Failed to")) << "the editors tell the user";
    EXPECT_EQ(singer_.TakeRefusedEdit(), "");
    // The edit may have changed the song before the engine refused it, so the wrapper has to put
    // back what it had already altered.
    EXPECT_EQ(SingerState::Of(singer_), before);
    EXPECT_FALSE(undo_.canUndo());
    // The pasted note can still be redone, so the refused edit did not even open a step that was
    // thrown away later.
    EXPECT_EQ(undo_.getRedoDescriptions(), juce::StringArray("Paste Note"));
  }
}

TEST_F(UndoHistory, ACurveDrawnPastTheSongsEndIsSungWithTheUsersTiming) {
  SingEditedSong();
  std::vector<double> timing;
  singer_.GetElapsedTimeParameter(timing, false);
  timing.at(7) += 0.02;
  // The changed boundary goes through the recorded edit, so it is a user timing that the longer
  // song has to keep.
  ASSERT_TRUE(singer_.ChangeElapsedTimeParameter({timing[7]}, 7));
  const SingerState before = SingerState::Of(singer_);
  double end = 0;
  ASSERT_TRUE(singer_.GetEndTime(end));
  // Two seconds past the end are converted to ticks and divided by 10 to give coarse ticks. At 120
  // quarters a minute they are 3840 ticks, or 384 coarse ticks.
  const int past = singer_.GetScore().tempo_track_->SecondsToTicks(end + 2.0) / 10;
  ASSERT_TRUE(singer_.ChangeFrameParameterInCoarseTicks(8, {0.25, 0.25}, past));
  double longer = 0;
  ASSERT_TRUE(singer_.GetEndTime(longer));
  // Drawing the curve lengthens the song itself, so the new end has to reach at least the point
  // where the curve starts.
  EXPECT_GE(longer, end + 2.0);
  std::vector<double> sung;
  singer_.GetElapsedTimeParameter(sung, false);
  // The longer song has as many boundaries as before, so index 7 still means the same state.
  ASSERT_EQ(sung.size(), timing.size());
  EXPECT_EQ(sung[7], timing[7]) << "the moved boundary stays";
  std::vector<double> curve;
  singer_.GetFrameParameterInCoarseTicks(8, curve, false, past, 2, false);
  EXPECT_EQ(curve, (std::vector<double>{0.25, 0.25}));
  const SingerState after = SingerState::Of(singer_);
  ASSERT_TRUE(singer_.Undo());
  EXPECT_EQ(SingerState::Of(singer_), before);
  ASSERT_TRUE(singer_.Redo());
  EXPECT_EQ(SingerState::Of(singer_), after);
}

TEST_F(UndoHistory, AShiftRefusedWithoutAVoiceIsNotKept) {
  // No voice has been loaded in this test, so the engine answers with an error code. The wrapper
  // must not remember a value the engine never took.
  EXPECT_NE(singer_.SetVocoderLogF0Shift(0.5), 0u);
  EXPECT_EQ(singer_.GetVocoderLogF0Shift(), 0.0);
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  singer_.AddStateInformation(state, false);
  // The saved state must agree with the getter, or the refused shift would come back when the
  // project is loaded.
  EXPECT_EQ(static_cast<double>(state.getChildWithName(TAG_PARAMETER)[ATTRIBUTE_VOCODER_LOGF0]), 0.0);
  // The recorded form of the same change must also leave the value alone, and it must not leave an
  // empty step in the history.
  singer_.ChangeVocoderLogF0Shift(0.5);
  EXPECT_EQ(singer_.GetVocoderLogF0Shift(), 0.0);
  EXPECT_FALSE(undo_.canUndo());
}

TEST_F(UndoHistory, UndoingTheHostsTempoOnATrackWithoutAVoiceKeepsTheHistory) {
  singer_.PasteNotes({Note(3840, 960, "ab")});
  const size_t crumbs = Breadcrumbs().size();
  // This becomes a second step, on top of the pasted note.
  ASSERT_TRUE(singer_.FollowTempoMarks({TempoTrack::CreateTempoMark(0, 90)}));
  ASSERT_TRUE(singer_.Undo());
  double tempo = 0;
  singer_.GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_EQ(tempo, 120.0);
  // juce::UndoManager clears its whole history when a step reports that its undo failed. If the
  // absent voice counted as a failure, the paste step would be lost as well.
  EXPECT_EQ(undo_.getUndoDescriptions(), juce::StringArray("Paste Note"));
  ASSERT_TRUE(singer_.Redo());
  singer_.GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_EQ(tempo, 90.0);
  EXPECT_EQ(ProblemsSince(crumbs), Crumbs{});
}

TEST_F(UndoHistory, ARefusedUndoIsToldToTheEditor) {
  SingEditedSong();
  singer_.DeleteNote(1);
  // The refusal is set up after the deletion, which needs the engine to accept it, so it hits the
  // undo.
  RefuseNextCall("Analyze");
  EXPECT_FALSE(singer_.Undo());
}

TEST_F(UndoHistory, AStepWhoseUndoIsRefusedStaysWhereItStoodWithTheRestOfTheHistory) {
  SingEditedSong();
  singer_.PasteNotes({Note(7680, 480, "gh")});
  singer_.DeleteNote(1);
  const juce::StringArray steps = undo_.getUndoDescriptions();
  ASSERT_EQ(steps.size(), 2);
  RefuseNextCall("Analyze");
  EXPECT_FALSE(singer_.Undo());
  // The refused step must still be on the undo side, with the paste below it, and must not have
  // moved to the redo side.
  EXPECT_EQ(undo_.getUndoDescriptions(), steps);
  EXPECT_TRUE(undo_.getRedoDescriptions().isEmpty());
  // The deleted note at 4800 is still missing and the pasted one at 7680 is still there, so the
  // refused undo left the song as it stood.
  EXPECT_EQ(NoteSpansOf(singer_.GetScore()), (std::vector<std::pair<int, int>>{{3840, 960}, {5760, 960}, {7680, 480}}));
  // Only one call was refused, so the same step can now be undone. The first undo brings back the
  // note at 4800 and the second takes away the pasted one.
  ASSERT_TRUE(singer_.Undo());
  ASSERT_TRUE(singer_.Undo());
  EXPECT_EQ(NoteSpansOf(singer_.GetScore()), (std::vector<std::pair<int, int>>{{3840, 960}, {4800, 960}, {5760, 960}}));
}

TEST_F(UndoHistory, ARefusedRedoIsToldToTheEditor) {
  SingEditedSong();
  singer_.DeleteNote(1);
  ASSERT_TRUE(singer_.Undo());
  // Set up after the undo has succeeded, so that it is the redo's analysis that fails.
  RefuseNextCall("Analyze");
  EXPECT_FALSE(singer_.Redo());
}

TEST_F(UndoHistory, NotesTooShortForTheEnginesStatesLandWhenNoUserTimingIsCarried) {
  // The plain song is built here without SingEditedSong, which would give it a user timing.
  singer_.LoadVoice();
  ASSERT_TRUE(singer_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
  ASSERT_TRUE(singer_.SetScoreToDWSinger());
  // Forty ticks at 120 quarters a minute: five states of about 4 ms each, tighter than any user timing may be.
  singer_.PasteNotes({Note(7680, 40, "x")});
  EXPECT_EQ(NoteSpansOf(singer_.GetScore()), (std::vector<std::pair<int, int>>{{3840, 960}, {7680, 40}}));
  EXPECT_EQ(undo_.getUndoDescriptions(), juce::StringArray("Paste Note"));
}

TEST_F(UndoHistory, TheSungSongEndsWithItsLastNoteAfterTheLastNotesGoHoweverTheirTimingMoved) {
  struct Case {
    const char* name;
    double shift;  // added to every boundary of the last note and, with `rest`, of the rest after the song
    bool rest;
    int deleted;  // notes deleted from the end
  };
  const Case cases[] = {
      {"the last note, its timing later", 0.04, false, 1},
      {"the last note, its timing earlier", -0.03, false, 1},
      {"the last note, the song's end moved later", 0.04, true, 1},
      {"the last two notes, the song's end moved later", 0.04, true, 2},
      {"the last two notes, untouched timing", 0.0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading the voice again and clearing the notes starts each case from an untimed song.
    singer_.LoadVoice();
    singer_.GetScore().note_track_.Clear(nullptr);
    // A note in each of bars 2 to 4: the rests after the song close the bar of its last note and one more.
    for (const juce::ValueTree& note : {Note(3840, 960, "ab"), Note(7680, 960, "cd"), Note(11520, 960, "ef")}) {
      ASSERT_TRUE(singer_.GetScore().note_track_.AddEvent(note, nullptr));
    }
    ASSERT_TRUE(singer_.SetScoreToDWSinger());
    undo_.clearUndoHistory();
    double untimed = 0.0;
    ASSERT_TRUE(singer_.GetEndTime(untimed));

    std::vector<double> timing;
    singer_.GetElapsedTimeParameter(timing, false);
    // The last note sings two phonemes of five states each, the rest after the song one phoneme.
    const size_t from = timing.size() - 15;
    std::vector<double> moved(timing.begin() + static_cast<std::ptrdiff_t>(from), timing.end() - (c.rest ? 0 : 5));
    // All the moved boundaries shift by the same amount, so their distances to each other stay and
    // only the state in front of the first one grows or shrinks.
    for (double& boundary : moved) boundary += c.shift;
    // The case without a shift sets no user timing at all, which is a different path from setting
    // an unchanged one.
    if (c.shift != 0.0) {
      ASSERT_TRUE(singer_.ChangeElapsedTimeParameter(moved, from));
    }
    double whole = 0.0;
    ASSERT_TRUE(singer_.GetEndTime(whole));
    EXPECT_EQ(whole, ViewOf(singer_.singer_).timing.back());
    // Moving only the last note's boundaries leaves the end where it was. The end moves with the
    // shift when the rest is moved too.
    EXPECT_DOUBLE_EQ(whole, untimed + (c.rest ? c.shift : 0.0));

    // Deletes from the back, index 2 and then index 1, so the index of the next note to go is not
    // changed by the previous deletion.
    for (int k = 0; k < c.deleted; ++k) singer_.DeleteNote(2 - k);
    ASSERT_EQ(singer_.GetScore().note_track_.events_.getNumChildren(), 3 - c.deleted);
    double shorter = 0.0;
    ASSERT_TRUE(singer_.GetEndTime(shorter));
    EXPECT_EQ(shorter, ViewOf(singer_.singer_).timing.back()) << "the end the wrapper plays to is the engine's";
    // Each deleted note took its bar of two seconds with it.
    EXPECT_DOUBLE_EQ(shorter, untimed - 2.0 * c.deleted);
    // The cast drops the fraction of a sample, as the wrapper's own count is expected to do.
    EXPECT_EQ(singer_.KnownSampleCount(), static_cast<std::uint64_t>(singer_.GetOutputSampleRate() * shorter));

    for (int k = 0; k < c.deleted; ++k) ASSERT_TRUE(singer_.Undo());
    double back = 0.0;
    ASSERT_TRUE(singer_.GetEndTime(back));
    // The song sung again runs on to the whole tick nearest the moved end.
    EXPECT_NEAR(back, whole, c.rest ? 1.0 / 1920 : 0.0) << "undo";
    EXPECT_EQ(back, ViewOf(singer_.singer_).timing.back());
    for (int k = 0; k < c.deleted; ++k) ASSERT_TRUE(singer_.Redo());
    double again = 0.0;
    ASSERT_TRUE(singer_.GetEndTime(again));
    EXPECT_EQ(again, shorter) << "redo";
    EXPECT_EQ(again, ViewOf(singer_.singer_).timing.back());
  }
}

// The notes the editor shows, the phonemes written on them, the phonemes the wrapper keeps and the song the engine
// holds (five states a phoneme) are one song, and the song ends where the engine's timing does.
void ExpectOneSong(TestSinger& singer) {
  std::vector<std::string> phonemes;
  singer.GetPhonemeSequence(phonemes);
  std::vector<juce::String> sung;
  for (const std::string& phoneme : phonemes) {
    // Silences and pauses belong to no note, so they are left out before the comparison with the
    // phonemes written on the notes.
    if (phoneme != "sil" && phoneme != "pau") sung.push_back(juce::String(phoneme));
  }
  std::vector<juce::String> written;
  const int first = singer.GetScore().time_signature_track_->GetMeasureClock(1);
  for (const juce::ValueTree& note : singer.GetScore().note_track_.events_) {
    if (ClockOf(note) < first) continue;
    juce::StringArray parts;
    // A note holds its phonemes in one string separated by commas, so "l,a" counts as the two
    // phonemes l and a.
    parts.addTokens(note[ATTRIBUTE_PHONEME].toString(), ",", "");
    for (const juce::String& part : parts) written.push_back(part);
  }
  EXPECT_EQ(written, sung) << "the phoneme labels";
  const std::vector<double> engine = ViewOf(singer.singer_).timing;
  // The silences count here, because the engine keeps states for them too. A mismatch means that
  // the engine still holds another song than the wrapper.
  EXPECT_EQ(engine.size(), 5 * phonemes.size()) << "the song the engine holds";
  double end = 0.0;
  ASSERT_TRUE(singer.GetEndTime(end));
  // Calling back() on an empty vector is undefined, so the helper has to return here if the engine
  // has no timing.
  ASSERT_FALSE(engine.empty());
  EXPECT_EQ(end, engine.back());
}

TEST_F(UndoHistory, AfterAStepTheEngineRefusesTheEditorThePhonemesAndTheEngineHoldOneSong) {
  SingEditedSong();
  struct Case {
    const char* name;
    std::function<void(TestSinger&)> step;
  };
  const Case cases[] = {
      {"a pasted note", [](TestSinger& s) { s.PasteNotes({Note(7680, 480, "gh")}); }},
      {"a deleted last note", [](TestSinger& s) { s.DeleteNote(s.GetScore().note_track_.events_.getNumChildren() - 1); }},
      {"a changed lyric",
       [](TestSinger& s) {
         juce::ValueTree note = s.GetScore().note_track_.CreateCopyOfEvent(0);
         note.setProperty(ATTRIBUTE_LYRIC, "xyz", nullptr);
         s.ChangeNotes({0}, {note});
       }},
      {"a new tempo", [](TestSinger& s) { s.AddMark(TempoTrack::CreateTempoMark(4800, 90), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The analysis is refused first on the new step, later on its undo and then on its redo, and
    // the agreement is checked after every one of them.
    RefuseNextCall("Analyze");
    c.step(singer_);
    ExpectOneSong(singer_);
    // The step accepted, then its undo and its redo refused.
    c.step(singer_);
    ExpectOneSong(singer_);
    RefuseNextCall("Analyze");
    EXPECT_FALSE(singer_.Undo());
    ExpectOneSong(singer_);
    // The refusal was used up by the previous try, so the same step now goes through.
    ASSERT_TRUE(singer_.Undo());
    ExpectOneSong(singer_);
    RefuseNextCall("Analyze");
    EXPECT_FALSE(singer_.Redo());
    ExpectOneSong(singer_);
    ASSERT_TRUE(singer_.Redo());
    ExpectOneSong(singer_);
    // Takes the step back, so the next case starts from the same song. What stays on the redo side
    // is dropped when that case records its own step.
    ASSERT_TRUE(singer_.Undo());
  }
}

}  // namespace
}  // namespace dwtest
