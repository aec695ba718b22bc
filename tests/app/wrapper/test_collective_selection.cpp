/*
 * Exercises the edits of a clock range over a fake-engine song: copying it into a clip, deleting
 * it, pasting a clip and moving one. A clip is a ValueTree whose children are a score element with
 * the governing marks, then notes, timing and curve pieces, each with its own clock. Copy fills
 * it, Move alters it in place, and Paste and Change write it into the song as one undoable step.
 * Expected numbers rest on 960 clocks per quarter note, thus 1920 per second at 120 bpm, and on 10
 * clocks per curve entry. Notes must start after the unsung first measure.
 */
#include <climits>
#include <cmath>

#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

using Spans = std::vector<std::pair<int, int>>;
// The notices of one song change in order, the mark pair nested inside the outer pair. They are
// expected even when no mark is altered.
const std::vector<std::string> CHANGE_HOOKS{"before", "before mark", "after mark", "after"};
constexpr double SEMITONE = 0.057762265046662105;  // ln 2 / 12
// The end of a juce::Range is exclusive, so 114 is the highest pitch allowed and 115 is refused.
const juce::Range<int> NOTES{16, 115};
const juce::Range<double> LOG_F0{2.995732273553991, 8.77271977008};

// "clock:value" of each mark of a track.
juce::String MarksOf(const EventTrack& track, const juce::Identifier& value) {
  // Tempo values are doubles and print with a decimal, as in "0:120.0,3840:90.0"; fifths and
  // dynamics print as integers.
  juce::StringArray marks;
  for (const juce::ValueTree& mark : track.events_) {
    marks.add(mark[ATTRIBUTE_CLOCK].toString() + ":" + mark[value].toString());
  }
  return marks.joinIntoString(",");
}

juce::ValueTree Element(const juce::Identifier& type, int clock, int duration) {
  return juce::ValueTree(type).setProperty(ATTRIBUTE_CLOCK, clock, nullptr).setProperty(ATTRIBUTE_DURATION, duration,
                                                                                          nullptr);
}

// A "Parameter" element whose LogF0 holds `values` from `clock`.
juce::ValueTree LogF0Piece(int clock, const std::vector<double>& values) {
  // The duration follows from the number of values: two values from clock 4000 cover 4000 to 4020.
  juce::ValueTree piece = Element(TAG_PARAMETER, clock, static_cast<int>(values.size()) * 10);
  piece.appendChild(SingerParameterFormatter::CreateFrameParameterChanges(TAG_LOGF0, values), nullptr);
  return piece;
}

// Appending makes the clip the parent of the element itself, not of a copy, and a ValueTree can
// have only one parent. An element needed in a second clip must be passed as a copy.
juce::ValueTree Clip(std::initializer_list<juce::ValueTree> children) {
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  for (const juce::ValueTree& child : children) clip.appendChild(child, nullptr);
  return clip;
}

class CollectiveSelection : public SongEditTest {
 protected:
  void SetUp() override {
    SongEditTest::SetUp();
    // Set after the base class has loaded the fake voice, so that loading cannot replace it.
    wrapper_.voice_language_id_ = SingerConstants::ENGLISH;
  }

  // An empty song with the marks given; `halfFirstMeasure` makes the first measure 2/4 so that 1920 is sung.
  void NewSong(const std::vector<juce::ValueTree>& marks, bool halfFirstMeasure = false) {
    Score& score = wrapper_.GetScore();
    score.note_track_.Clear(nullptr);
    // Clearing leaves each of these tracks its first mark at clock 0, which is why the expected
    // texts begin with "0:120.0", "0:0" and "0:5".
    for (EventTrack* track : std::initializer_list<EventTrack*>{score.tempo_track_, score.time_signature_track_,
                                                                score.key_track_, &score.dynamics_track_}) {
      track->Clear(nullptr);
    }
    if (halfFirstMeasure) {
      // Two quarter notes make the first measure 1920 clocks long instead of 3840.
      ASSERT_TRUE(score.time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 2, 4), nullptr));
    }
    for (const juce::ValueTree& mark : marks) {
      // The track is chosen by the mark's type. Whatever is neither tempo nor key goes to the
      // dynamics track, so time signatures cannot be passed in this way.
      EventTrack* track = mark.hasType(TAG_SOUND) ? static_cast<EventTrack*>(score.tempo_track_)
                          : mark.hasType(TAG_KEY) ? static_cast<EventTrack*>(score.key_track_)
                                                  : static_cast<EventTrack*>(&score.dynamics_track_);
      ASSERT_TRUE(track->AddEvent(mark, nullptr));
    }
    // The curves are stored apart from the tracks, and values of an earlier case would otherwise
    // carry over into the new song.
    for (auto& curve : wrapper_.frame_parameter_changes_) curve.clear();
  }

  // Fills the stored LogF0 curve over the song with `value` from coarse tick `from` to `to`.
  void DrawLogF0(size_t from, size_t to, double value) {
    // Entry 1 is the LogF0 curve. Its length comes from the synthesized song, so Sing must have
    // run before.
    std::vector<double>& curve = wrapper_.frame_parameter_changes_[1];
    curve.resize(static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks()), X);
    // Entry k covers the clocks from 10 * k, so 50 to 150 draws over 500 to 1500. A range beyond
    // the song is cut at its end.
    for (size_t k = from; k < to && k < curve.size(); ++k) curve[k] = value;
    ASSERT_TRUE(wrapper_.SetFrameParametersToDWSinger());
  }

  // Moves timing entry `index` to `seconds` as a user edit.
  void SetTimingEntry(size_t index, double seconds) {
    // The engine takes the timing as a whole, so the current one is read, changed in one entry and
    // handed back. An index past the end throws.
    std::vector<double> timing = Timing();
    timing.at(index) = seconds;
    ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
  }

  std::vector<juce::Identifier> ChildTypes(const juce::ValueTree& clip) const {
    std::vector<juce::Identifier> types;
    for (const juce::ValueTree& child : clip) types.push_back(child.getType());
    return types;
  }
};

TEST_F(CollectiveSelection, DeleteEmptiesTheRangeAndKeepsWhatGovernsAfterIt) {
  struct Case {
    const char* name;
    std::vector<juce::ValueTree> marks;
    std::vector<juce::ValueTree> notes;
    std::vector<juce::Range<int>> ranges;
    bool keepTempo;
    Spans spans;
    const char* tempo;
    const char* key;
    const char* dynamics;
  };
  // Most cases delete this range, while the note "z" at 5760 stays behind it, so there is still a
  // song for later marks to govern.
  const std::vector<juce::Range<int>> middle{{1920, 3840}};
  // A note is cut where it meets the range: 1800 + 600 keeps 120 clocks up to 1920, and 3000 +
  // 1000 keeps 160 from 3840. A note spanning the range keeps only its front part, 920 clocks from
  // 1000. Marks inside the range reappear at its end, unless the range reaches the last clock.
  // {100, 200} and {0, 100} act as 0 to 200, while the empty range and the negative one have no
  // effect.
  const Case cases[] = {
      {"note reaching in", {}, {Note(1800, 600, "a"), Note(5760, 960, "z")}, middle, false,
       {{1800, 120}, {5760, 960}}, "0:120.0", "0:0", "0:5"},
      {"note reaching out", {}, {Note(3000, 1000, "a"), Note(5760, 960, "z")}, middle, false,
       {{3840, 160}, {5760, 960}}, "0:120.0", "0:0", "0:5"},
      {"note inside", {}, {Note(2000, 500, "a"), Note(5760, 960, "z")}, middle, false, {{5760, 960}}, "0:120.0", "0:0",
       "0:5"},
      {"note over the range", {}, {Note(1000, 4000, "a"), Note(5760, 960, "z")}, middle, false,
       {{1000, 920}, {5760, 960}}, "0:120.0", "0:0", "0:5"},
      {"marks inside come back at the end",
       {TempoTrack::CreateTempoMark(2000, 90), KeyTrack::CreateKeyMark(2500, 0, 2),
        DynamicsTrack::CreateSuddenDynamicsMark(3000, 3)},
       {Note(5760, 960, "z")}, middle, false, {{5760, 960}}, "0:120.0,3840:90.0", "0:0,3840:2", "0:5,3840:3"},
      {"first marks stay",
       {TempoTrack::CreateTempoMark(0, 100), KeyTrack::CreateKeyMark(0, 0, 3), TempoTrack::CreateTempoMark(1000, 90)},
       {Note(5760, 960, "z")}, {{0, 1920}}, false, {{5760, 960}}, "0:100.0,1920:90.0", "0:3", "0:5"},
      {"range reaching the last clock", {TempoTrack::CreateTempoMark(2000, 90)}, {Note(5760, 960, "z")},
       {{1920, 10000}}, false, {}, "0:120.0", "0:0", "0:5"},
      {"tempo kept", {TempoTrack::CreateTempoMark(2000, 90)}, {Note(5760, 960, "z")}, middle, true, {{5760, 960}},
       "0:120.0,2000:90.0", "0:0", "0:5"},
      {"touching ranges join, absent ones are ignored", {TempoTrack::CreateTempoMark(50, 90)},
       {Note(250, 100, "a"), Note(5760, 960, "z")}, {{100, 200}, {0, 100}, {300, 300}, {-10, 400}}, false,
       {{250, 100}, {5760, 960}}, "0:120.0,200:90.0", "0:0", "0:5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSong(c.marks);
    Sing(c.notes);
    // An invalid tree stands for no clip, so the step only deletes and is named accordingly.
    ExpectOneUndoableStep([&] { wrapper_.ChangeCollectiveSelection(c.ranges, juce::ValueTree(), c.keepTempo); },
                          "Delete Notes and Adjustment Values");
    // The step has been undone and redone twice by now; only the edit itself sent notices.
    EXPECT_EQ(hooks_, CHANGE_HOOKS);
    EXPECT_EQ(NoteSpans(), c.spans);
    EXPECT_EQ(MarksOf(*wrapper_.GetScore().tempo_track_, ATTRIBUTE_TEMPO), c.tempo);
    EXPECT_EQ(MarksOf(*wrapper_.GetScore().key_track_, ATTRIBUTE_FIFTHS), c.key);
    EXPECT_EQ(MarksOf(wrapper_.GetScore().dynamics_track_, ATTRIBUTE_VALUE), c.dynamics);
  }
  // Nothing to do without ranges and clip.
  hooks_.clear();
  // Neither a range nor a clip means an early end, before the first notice.
  wrapper_.ChangeCollectiveSelection({}, juce::ValueTree(), false);
  EXPECT_TRUE(hooks_.empty());
}

TEST_F(CollectiveSelection, PasteLandsTheFirstNoteOnTheGrid) {
  // The short first measure ends at 1920, so a note pasted near 2000 is sung.
  NewSong({}, true);
  Sing({Note(7680, 960, "z")});
  // The clip's range starts at 1000, its first note at 1060.
  juce::ValueTree governing = Element(TAG_SCORE, 1000, 1000);
  governing.appendChild(TempoTrack::CreateTempoMark(1000, 90), nullptr);
  const juce::ValueTree clip = Clip({governing, Note(1060, 480, "ab")});
  bool pasted = false;
  ExpectOneUndoableStep([&] { pasted = wrapper_.PasteCollectiveSelection(clip, 2000, false); },
                        "Paste Notes and Adjustment Values");
  EXPECT_TRUE(pasted);
  // 2060 / 40 = 51.5 rounds to 52: the offset is 1020, the note lands at 2080 and the range at 2020.
  EXPECT_EQ(NoteSpans(), (Spans{{2080, 480}, {7680, 960}}));
  // The clip's tempo holds over its moved range only: 90 starts at 1000 + 1020 = 2020, and the
  // song's own 120 returns at 2000 + 1020 = 3020.
  EXPECT_EQ(MarksOf(*wrapper_.GetScore().tempo_track_, ATTRIBUTE_TEMPO), "0:120.0,2020:90.0,3020:120.0");
  EXPECT_EQ(static_cast<int>(clip.getChild(1)[ATTRIBUTE_CLOCK]), 1060);  // the clip itself is not moved

  // With the tempo kept the clip's tempo marks are not written.
  ASSERT_TRUE(undo_.undo());
  ASSERT_TRUE(wrapper_.PasteCollectiveSelection(clip, 2000, true));
  EXPECT_EQ(NoteSpans(), (Spans{{2080, 480}, {7680, 960}}));
  EXPECT_EQ(MarksOf(*wrapper_.GetScore().tempo_track_, ATTRIBUTE_TEMPO), "0:120.0");
  ASSERT_TRUE(undo_.undo());

  struct Refused {
    const char* name;
    juce::ValueTree clip;
    int clock;
  };
  // Four reasons to refuse: a clip without a note, a negative target clock, a first note that
  // would land before 1920, and a piece whose clock would pass INT_MAX. In the last one the curve
  // lies 99000 clocks after the start of the clip's range, but the target leaves only 50000.
  const Refused refused[] = {
      {"no note", Clip({governing.createCopy()}), 2000},
      {"a negative clock", clip, -2000},
      {"a note in the first measure", clip, 800},
      {"a curve beyond the int clocks", Clip({governing.createCopy(), Note(1060, 480, "ab"), LogF0Piece(100000, {5.0})}),
       INT_MAX - 50000},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    undo_.clearUndoHistory();
    hooks_.clear();
    const SongPicture before = SongPicture::Of(wrapper_);
    EXPECT_FALSE(wrapper_.PasteCollectiveSelection(r.clip, r.clock, false));
    // A refused paste must leave nothing behind: no undo step, no notice and an unchanged song.
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_TRUE(hooks_.empty());
    EXPECT_TRUE(SongPicture::Of(wrapper_) == before);
  }
}

TEST_F(CollectiveSelection, MoveShiftsPitchKeysCurvesAndTime) {
  NewSong({});
  Sing({Note(7680, 960, "z")});
  // In delta, x is a shift in clocks and y one in semitones. The check reads the clip after the
  // move.
  struct Case {
    const char* name;
    juce::ValueTree clip;
    juce::Point<int> delta;
    bool keepLyrics;
    bool moved;
    std::function<void(const juce::ValueTree&)> check;
  };
  const auto key = [](int fifths) {
    juce::ValueTree governing = Element(TAG_SCORE, 4000, 1000);
    governing.appendChild(KeyTrack::CreateKeyMark(4000, 0, fifths), nullptr);
    return Clip({governing});
  };
  const auto fifthsOf = [](int expected) {
    return [expected](const juce::ValueTree& clip) {
      EXPECT_EQ(static_cast<int>(clip.getChild(0).getChild(0)[ATTRIBUTE_FIFTHS]), expected);
    };
  };
  const auto pitch = [](unsigned long number) {
    return Clip({NoteTrack::CreateNote(4000, 480, "la", number, 0, 0, false, false, false, false)});
  };
  // Unlike the notes of the pitch cases, this one has the last flag set, which lets its lyric
  // change with its pitch.
  juce::ValueTree doremi = NoteTrack::CreateNote(4000, 480, "Do", 60, 0, 0, false, false, false, true);
  doremi.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d,o", nullptr);
  const auto lyricOf = [](const char* lyric, bool kept) {
    return [lyric, kept](const juce::ValueTree& clip) {
      const juce::ValueTree note = clip.getChild(0);
      EXPECT_EQ(note[ATTRIBUTE_LYRIC].toString(), juce::String(lyric));
      // The stored phonemes belong to the old lyric, so they must go when "Do" becomes "Re" and
      // stay when the lyric is kept.
      EXPECT_EQ(note.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME), kept);
      EXPECT_EQ(static_cast<int>(note[ATTRIBUTE_PITCH_STEP]), 2);
    };
  };
  const auto logF0Of = [](double expected) {
    return [expected](const juce::ValueTree& clip) {
      std::vector<double> values;
      SingerParameterFormatter::LoadFrameParameterChanges(clip.getChild(0).getChildWithName(TAG_LOGF0), values);
      ASSERT_EQ(values.size(), 2u);
      // The entry holding X must come through the transposition unchanged, without the semitones
      // added.
      EXPECT_EQ(values[0], X);
      EXPECT_NEAR(values[1], expected, 1e-12);
    };
  };
  const auto nothing = [](const juce::ValueTree&) {};
  juce::ValueTree marks = Element(TAG_SCORE, 100, 1000);
  marks.appendChild(TempoTrack::CreateTempoMark(100, 90), nullptr);
  // A semitone is worth 7 fifths: 5 + 14 = 19 comes back as 7 after taking off 12. Pitch 114 is
  // octave 9, step 6, as 9 * 12 + 6. Marks moved from 100 by -500 stop at 0, but timing and curves
  // refuse the move. A note at 4000 - 300 = 3700 would start inside the 4/4 first measure of 3840
  // clocks. LogF0 8.7 may rise by one semitone to 8.758, not by two to 8.816.
  const Case cases[] = {
      {"+2 semitones: fifths 5 to 7", key(5), {0, 2}, false, true, fifthsOf(7)},
      {"+1 semitone: fifths 0 to 7", key(0), {0, 1}, false, true, fifthsOf(7)},
      {"-1 semitone: fifths 0 to -7", key(0), {0, -1}, false, true, fifthsOf(-7)},
      {"pitch 115", pitch(113), {0, 2}, false, false, nothing},
      {"pitch 15", pitch(17), {0, -2}, false, false, nothing},
      {"pitch 114", pitch(113), {0, 1}, false, true, [](const juce::ValueTree& clip) {
         EXPECT_EQ(static_cast<int>(clip.getChild(0)[ATTRIBUTE_PITCH_OCTAVE]), 9);
         EXPECT_EQ(static_cast<int>(clip.getChild(0)[ATTRIBUTE_PITCH_STEP]), 6);
       }},
      {"marks stop at 0", marks, {-500, 0}, false, true, [](const juce::ValueTree& clip) {
         EXPECT_EQ(static_cast<int>(clip.getChild(0)[ATTRIBUTE_CLOCK]), 0);
         EXPECT_EQ(static_cast<int>(clip.getChild(0).getChild(0)[ATTRIBUTE_CLOCK]), 0);
       }},
      {"timing before 0", Clip({Element(TAG_TIMING, 100, 480)}), {-500, 0}, false, false, nothing},
      {"timing beyond the int clocks", Clip({Element(TAG_TIMING, INT_MAX - 10, 480)}), {100, 0}, false, false, nothing},
      {"curve before 0", Clip({LogF0Piece(100, {X, 5.0})}), {-500, 0}, false, false, nothing},
      {"note into the first measure", pitch(60), {-300, 0}, false, false, nothing},
      {"do-re-mi lyric follows", Clip({doremi.createCopy()}), {0, 2}, false, true, lyricOf("Re", false)},
      {"do-re-mi lyric kept", Clip({doremi.createCopy()}), {0, 2}, true, true, lyricOf("Do", true)},
      {"log F0 raised", Clip({LogF0Piece(4000, {X, 5.0})}), {0, 3}, false, true, logF0Of(5.0 + 3 * SEMITONE)},
      {"log F0 below the range", Clip({LogF0Piece(4000, {X, 3.0})}), {0, -1}, false, false, nothing},
      {"log F0 above the range", Clip({LogF0Piece(4000, {X, 8.7})}), {0, 2}, false, false, nothing},
      {"log F0 just inside", Clip({LogF0Piece(4000, {X, 8.7})}), {0, 1}, false, true, logF0Of(8.7 + SEMITONE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooks_.clear();
    // The move edits the tree in place and ValueTree handles share their data, so the table's clip
    // is copied first.
    juce::ValueTree clip = c.clip.createCopy();
    EXPECT_EQ(wrapper_.MoveCollectiveSelection(clip, c.delta, NOTES, LOG_F0, c.keepLyrics), c.moved);
    // The notices come in a pair even when the move is refused, and without the mark pair, as the
    // song's marks are not touched.
    EXPECT_EQ(hooks_, (std::vector<std::string>{"before", "after"}));
    c.check(clip);
  }
  // Only the clip has changed, so there is nothing to undo.
  EXPECT_FALSE(undo_.canUndo());
}

class CollectiveCopy : public CollectiveSelection {
 protected:
  // 2/4 first, so that the notes from 1920 on are sung: sil, k, a, s, a, t, a, sil.
  void SetUp() override {
    CollectiveSelection::SetUp();
    NewSong({}, true);
    // Eight phonemes of five states give 40 timing entries, each the end of a state in seconds.
    // Entry 4 thus ends the opening silence and starts k, entry 14 starts s and entry 24 starts t.
    Sing({Note(1920, 480, "ka"), Note(2400, 480, "sa"), Note(2880, 480, "ta")});
  }
};

TEST_F(CollectiveCopy, ASelectedNoteBringsItsConsonantAndStateDurations) {
  // The consonant now starts 70 clocks before its note at 1920.
  SetTimingEntry(4, 1850.0 / 1920);  // k sounds from 1850
  DrawLogF0(0, 500, 5.0);
  const std::vector<double> timing = Timing();
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({1920, 2400}, clip);
  ASSERT_EQ(ChildTypes(clip), (std::vector<juce::Identifier>{TAG_SCORE, TAG_NOTE, TAG_TIMING, TAG_PARAMETER}));
  const juce::ValueTree governing = clip.getChild(0);
  EXPECT_EQ(static_cast<int>(governing[ATTRIBUTE_CLOCK]), 1920);
  EXPECT_EQ(static_cast<int>(governing[ATTRIBUTE_DURATION]), 480);
  EXPECT_EQ(ChildTypes(governing), (std::vector<juce::Identifier>{TAG_SOUND, TAG_KEY, TAG_DYNAMICS}));
  // The governing marks are written at the start of the copied range, although the song has them
  // at clock 0.
  EXPECT_EQ(static_cast<int>(governing.getChild(0)[ATTRIBUTE_CLOCK]), 1920);

  const juce::ValueTree copied = clip.getChild(2);
  EXPECT_EQ(static_cast<int>(copied[ATTRIBUTE_CLOCK]), 1920);
  EXPECT_EQ(static_cast<int>(copied[ATTRIBUTE_DURATION]), 480);
  // The offset is the start of the first phoneme relative to the note's clock, in seconds: (1850 -
  // 1920) / 1920.
  EXPECT_NEAR(static_cast<double>(copied[ATTRIBUTE_OFFSET]), -70.0 / 1920, 1e-12);
  // Two phonemes of five states. Each child holds a duration, the difference of two neighbouring
  // entries from 4 up to 14.
  ASSERT_EQ(copied.getNumChildren(), 10);
  for (int j = 0; j < 10; ++j) {
    EXPECT_NEAR(static_cast<double>(copied.getChild(j)[ATTRIBUTE_VALUE]), timing[5 + j] - timing[4 + j], 1e-12);
  }
  const juce::ValueTree curves = clip.getChild(3);
  // The curves start with the sounding consonant rather than with the note: 2400 - 1850 = 550
  // clocks, or 55 entries.
  EXPECT_EQ(static_cast<int>(curves[ATTRIBUTE_CLOCK]), 1850);
  EXPECT_EQ(static_cast<int>(curves[ATTRIBUTE_DURATION]), 550);
  std::vector<double> logF0;
  SingerParameterFormatter::LoadFrameParameterChanges(curves.getChildWithName(TAG_LOGF0), logF0);
  EXPECT_EQ(logF0, std::vector<double>(55, 5.0));
  // The other curves hold no value and come only with their length.
  const juce::ValueTree c0 = curves.getChildWithName(TAG_C0);
  EXPECT_EQ(c0.getNumChildren(), 0);
  EXPECT_EQ(static_cast<int>(c0[ATTRIBUTE_LENGTH]), 55);
}

TEST_F(CollectiveCopy, ANeighboursPhonemesAreCutOff) {
  SetTimingEntry(14, 2450.0 / 1920);  // ka's a sounds on to 2450
  DrawLogF0(0, 500, 5.0);
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({2400, 2880}, clip);
  ASSERT_EQ(ChildTypes(clip), (std::vector<juce::Identifier>{TAG_SCORE, TAG_NOTE, TAG_TIMING, TAG_PARAMETER}));
  // The 50 clocks from 2400 still sound the vowel of the note before, so the curves start at 2450
  // and last 2880 - 2450 = 430.
  EXPECT_EQ(static_cast<int>(clip.getChild(3)[ATTRIBUTE_CLOCK]), 2450);
  EXPECT_EQ(static_cast<int>(clip.getChild(3)[ATTRIBUTE_DURATION]), 430);
}

TEST_F(CollectiveCopy, CurvesWithoutNotesGiveOnePieceOverTheirValues) {
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({0, 1920}, clip);
  // Nothing is drawn and no note starts in the range, so only the governing marks are copied.
  EXPECT_EQ(ChildTypes(clip), std::vector<juce::Identifier>{TAG_SCORE});

  DrawLogF0(50, 150, 4.0);
  // A new tree keeps the children of the first copy out of the second.
  clip = juce::ValueTree(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({0, 1920}, clip);
  ASSERT_EQ(ChildTypes(clip), (std::vector<juce::Identifier>{TAG_SCORE, TAG_PARAMETER}));
  // Without notes the piece spans the drawn values, entries 50 to 150, not the whole selected
  // range.
  EXPECT_EQ(static_cast<int>(clip.getChild(1)[ATTRIBUTE_CLOCK]), 500);
  EXPECT_EQ(static_cast<int>(clip.getChild(1)[ATTRIBUTE_DURATION]), 1000);

  // An empty range and one that starts below 0 must leave the clip as it was.
  for (const juce::Range<int>& empty : {juce::Range<int>(100, 100), juce::Range<int>(-10, 100)}) {
    juce::ValueTree untouched(TAG_CLIPBOARD_VALUE);
    wrapper_.CopyCollectiveSelection(empty, untouched);
    EXPECT_EQ(untouched.getNumChildren(), 0);
  }
}

TEST_F(CollectiveCopy, PastedTimingSnapsToItsDefaultAndRunsOn) {
  std::vector<double> reference;
  // The flag asks for the default timing, which serves as the reference for snapping.
  wrapper_.GetElapsedTimeParameter(reference, true);
  // ka: its start 3 ms after the default snaps onto it, and its first state then lasts 50 ms from there.
  juce::ValueTree snapping = Element(TAG_TIMING, 1920, 480);
  snapping.setProperty(ATTRIBUTE_OFFSET, 0.003, nullptr);
  snapping.appendChild(juce::ValueTree(TAG_DATA).setProperty(ATTRIBUTE_VALUE, 0.05, nullptr), nullptr);
  // ta (phonemes 5 and 6): twenty states of 20 ms from 100 ms after its clock, running into the closing silence
  // up to the end of the timing.
  juce::ValueTree running = Element(TAG_TIMING, 2880, 480);
  // The start is 2880 / 1920 + 0.1 = 1.6 seconds, which is entry 24. Only 15 entries follow it, so
  // the last five of the twenty states find no place.
  running.setProperty(ATTRIBUTE_OFFSET, 0.1, nullptr);
  for (int i = 0; i < 20; ++i) {
    running.appendChild(juce::ValueTree(TAG_DATA).setProperty(ATTRIBUTE_VALUE, 0.02, nullptr), nullptr);
  }
  // A clip without ranges deletes nothing first, and the step is named a paste.
  ExpectOneUndoableStep([&] { wrapper_.ChangeCollectiveSelection({}, Clip({snapping, running}), false); },
                        "Paste Notes and Adjustment Values");
  const std::vector<double> timing = Timing();
  ASSERT_EQ(timing.size(), 40u);
  // Compared exactly, because snapping must take over the default value itself and not one close
  // to it.
  EXPECT_EQ(timing[4], reference[4]);
  EXPECT_NEAR(timing[5], reference[4] + 0.05, 1e-12);
  // The clip gives a duration for the first state only; entries further on keep their default.
  EXPECT_EQ(timing[7], reference[7]);
  for (size_t j = 24; j < 40; ++j) EXPECT_NEAR(timing[j], 1.6 + 0.02 * static_cast<double>(j - 24), 1e-9);
}

TEST_F(CollectiveCopy, ShortGapsBetweenPastedCurvesAreBridged) {
  struct Case {
    int gap;
    double inGap;
  };
  // Nine empty entries are bridged and ten are not. The first piece fills entries 50 to 59 and the
  // second starts at 60 + gap, so with 9 the entries 60 to 68 take the 2.0 of the piece that
  // follows.
  for (const Case c : {Case{9, 2.0}, Case{10, X}}) {
    SCOPED_TRACE(c.gap);
    ExpectOneUndoableStep(
        [&] {
          wrapper_.ChangeCollectiveSelection(
              {}, Clip({LogF0Piece(500, std::vector<double>(10, 1.0)), LogF0Piece(600 + 10 * c.gap, {2.0, 2.0})}),
              false);
        },
        "Paste Notes and Adjustment Values");
    const std::vector<double>& curve = wrapper_.frame_parameter_changes_[1];
    ASSERT_GE(curve.size(), static_cast<size_t>(62 + c.gap));
    EXPECT_EQ(curve[59], 1.0);
    EXPECT_EQ(curve[60], c.inGap);
    EXPECT_EQ(curve[static_cast<size_t>(59 + c.gap)], c.inGap);
    EXPECT_EQ(curve[static_cast<size_t>(60 + c.gap)], 2.0);
    EXPECT_EQ(curve[49], X);
    // The step helper ends with the edit redone, so it is undone here to give the next gap a clean
    // curve.
    ASSERT_TRUE(undo_.undo());
  }
}

TEST_F(CollectiveCopy, CopyDeletePasteGivesTheSelectionBack) {
  // Entry 17 lies between 14 and 24, the start and end of sa, so the shift belongs to the copied
  // note.
  SetTimingEntry(17, Timing()[17] + 0.01);  // a state inside sa, moved by the user
  DrawLogF0(200, 350, 5.0);
  const Spans notes = NoteSpans();
  // Entries without a user value at a curve's end are as good as none.
  const auto drawn = [this] {
    auto curves = wrapper_.frame_parameter_changes_;
    for (std::vector<double>& curve : curves) {
      while (!curve.empty() && curve.back() == X) curve.pop_back();
    }
    return curves;
  };
  // Taken before the copy and the deletion; the arrays are copies, so later edits do not reach
  // them.
  const auto curves = drawn();
  const std::vector<double> timing = Timing();
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({2400, 2880}, clip);
  ASSERT_EQ(ChildTypes(clip), (std::vector<juce::Identifier>{TAG_SCORE, TAG_NOTE, TAG_TIMING, TAG_PARAMETER}));

  wrapper_.ChangeCollectiveSelection({{2400, 2880}}, juce::ValueTree(), false);
  EXPECT_EQ(NoteSpans(), (Spans{{1920, 480}, {2880, 480}}));
  // Entry 250 is clock 2500, inside the deleted range.
  EXPECT_EQ(wrapper_.frame_parameter_changes_[1][250], X);
  // 2400 is already a multiple of 40, so the grid adds no shift and the note returns to its old
  // clock.
  ASSERT_TRUE(wrapper_.PasteCollectiveSelection(clip, 2400, false));
  EXPECT_EQ(NoteSpans(), notes);
  EXPECT_EQ(drawn(), curves);
  const std::vector<double> pasted = Timing();
  ASSERT_EQ(pasted.size(), timing.size());
  // Entries 15 to 24 are the state ends of sa, the only ones its clip can bring back.
  for (size_t j = 15; j < 25; ++j) EXPECT_NEAR(pasted[j], timing[j], 1e-9);
  EXPECT_EQ(undo_.getUndoDescription(), "Paste Notes and Adjustment Values");
}

TEST_F(CollectiveCopy, AMovedClipReplacesItsSource) {
  DrawLogF0(200, 350, 5.0);
  juce::ValueTree clip(TAG_CLIPBOARD_VALUE);
  wrapper_.CopyCollectiveSelection({2400, 2880}, clip);
  ASSERT_TRUE(wrapper_.MoveCollectiveSelection(clip, {960, 2}, NOTES, LOG_F0, false));
  // Range and clip in one call: the source is emptied and the moved clip written as a single step,
  // which has a name of its own.
  ExpectOneUndoableStep([&] { wrapper_.ChangeCollectiveSelection({{2400, 2880}}, clip, false); },
                        "Change Notes and Adjustment Values");
  EXPECT_EQ(NoteSpans(), (Spans{{1920, 480}, {2880, 480}, {3360, 480}}));
  EXPECT_EQ(static_cast<int>(wrapper_.GetScore().note_track_.events_.getChild(2)[ATTRIBUTE_PITCH_STEP]), 2);
  const std::vector<double>& logF0 = wrapper_.frame_parameter_changes_[1];
  EXPECT_EQ(logF0[250], X);
  // Entry 340 is clock 3400, inside the moved note from 3360. It was drawn with 5.0 before the
  // move, so the two added semitones show that the clip has replaced the old value.
  EXPECT_NEAR(logF0[340], 5.0 + 2 * SEMITONE, 1e-12);
}

TEST_F(CollectiveSelection, ARefusedStepLeavesABreadcrumbAndTakesTheChangeBack) {
  NewSong({});
  Sing({Note(3840, 960, "a"), Note(5760, 960, "z")});
  RefuseNextCall("Analyze");  // the snapshot after the song edit
  const size_t crumbs = Breadcrumbs().size();
  wrapper_.ChangeCollectiveSelection({{3840, 4800}}, juce::ValueTree(), false);
  // The notices stay paired although the step fails, so a listener that saw the "before" also gets
  // its "after".
  EXPECT_EQ(hooks_, CHANGE_HOOKS);
  // The deletion had already been applied when the engine refused, so the note must be put back,
  // and no half-done step may remain to be undone.
  EXPECT_EQ(NoteSpans(), (Spans{{3840, 960}, {5760, 960}}));
  EXPECT_FALSE(undo_.canUndo());
  const Crumbs problems = ProblemsSince(crumbs);
  // Searched for rather than compared, since the refused engine call may leave entries of its own.
  EXPECT_NE(std::find(problems.begin(), problems.end(),
                      std::pair<std::string, std::string>{"Problem", "Failed to change notes and frame parameters"}),
            problems.end());
}

}  // namespace
}  // namespace dwtest
