/*
 * Checks a score class from three sides: its own tracks and LoadScore, its copy to the engine's
 * score, and the writers and SetPhoneme that bring engine data back. Everything is compared as
 * text. Helpers turn the score's property trees into lines, and a recorder turns the engine
 * score's replay into one string per call. Clocks count 960 to a quarter note, so a 4/4 measure
 * lasts 3840, and the sung part of a song begins at clock 3840. Order matters in most checks,
 * because the position of a rest, note or mark in the call list is what gives it its clock.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/score.h"
#include "app/document/song_limits.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "engine/synthesis/api/dw_score.h"
#include "tests/app/document/track_test_util.h"
#include "tests/support/dw_recording_score.h"

namespace {

using Strings = std::vector<std::string>;

// What a new score sends before any rest or note, in the engine's call order. A key is printed
// here as mode then fifths, while DescribeMarks prints the stored order, fifths then mode.
const Strings MARKS_AT_0 = {"tempo 120", "beat 4/4", "key 0 0", "dynamics 5"};

juce::ValueTree Note(int clock, int duration, const char* lyric, int noteNumber = 60) {
  return NoteTrack::CreateNote(clock, duration, lyric, static_cast<unsigned long>(noteNumber), 0, 0, false, false,
                               false, false);
}

// A ValueTree is a handle to shared data, so this changes the caller's note as well as returning
// it. Returning it lets calls nest to set several properties.
juce::ValueTree With(juce::ValueTree note, const juce::Identifier& name, const juce::var& value) {
  note.setProperty(name, value, nullptr);
  return note;
}

// Adds through the track's own edit, so a later note can trim an earlier one just as in normal
// use. A failed ASSERT leaves only this helper, not the test that called it.
void AddNotes(Score& score, std::initializer_list<juce::ValueTree> notes) {
  for (const juce::ValueTree& note : notes) ASSERT_TRUE(score.note_track_.AddEvent(note, nullptr));
}

// The result of CopyToDWScore together with what the engine score then replays. Both are kept
// because a failed copy can still have sent its first calls.
struct Sent {
  bool ok;
  Strings calls;
};

Sent SendToEngine(const Score& score, const juce::ValueTree& specialSymbols = {}, bool normalise = false,
                  bool lyricOnly = false) {
  dwsinger2::DWScore engineScore;
  // The copy has to run before the replay below, which reads what it put into engineScore. The
  // replay happens even when the copy failed, so a test can see how far it got.
  Sent sent{score.CopyToDWScore(engineScore, specialSymbols, normalise, lyricOnly), {}};
  dwtest::RecordingScore recorder;
  EXPECT_EQ(engineScore.CopyTo(recorder), 0u);
  sent.calls = recorder.calls;
  return sent;
}

Strings Join(std::initializer_list<Strings> parts) {
  Strings joined;
  for (const Strings& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The lyric the engine received for each note, in order.
Strings SentLyrics(const Score& score, const juce::ValueTree& specialSymbols, bool normalise, bool lyricOnly) {
  Strings lyrics;
  for (const std::string& call : SendToEngine(score, specialSymbols, normalise, lyricOnly).calls) {
    // rfind with position 0 is a prefix test: it matches only calls that start with "note ", which
    // leaves out rests and marks.
    if (call.rfind("note ", 0) != 0) continue;
    // The lyric lies between the first two quotes: note 960 "la" 60 ... gives la. A lyric holding
    // a quote would be cut there, so lyrics in these tests must have none.
    const size_t open = call.find('"');
    lyrics.push_back(call.substr(open + 1, call.find('"', open + 1) - open - 1));
  }
  return lyrics;
}

// A note as one line: clock, duration, lyric, note number, syllabic and its flags.
std::string Describe(const juce::ValueTree& note) {
  // The note number is rebuilt from octave and step: octave 5 and step 2 give 5 * 12 + 2 = 62.
  std::string text = std::to_string(static_cast<int>(note[ATTRIBUTE_CLOCK])) + " " +
                     std::to_string(static_cast<int>(note[ATTRIBUTE_DURATION])) + " " +
                     note[ATTRIBUTE_LYRIC].toString().toStdString() + " " +
                     std::to_string(static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) * 12 +
                                    static_cast<int>(note[ATTRIBUTE_PITCH_STEP])) +
                     " syl" + std::to_string(static_cast<int>(note[ATTRIBUTE_SYLLABIC]));
  for (const juce::Identifier& flag : {ATTRIBUTE_ACCENT, ATTRIBUTE_STACCATO, ATTRIBUTE_BREATH, ATTRIBUTE_SLUR_START,
                                       ATTRIBUTE_SLUR_STOP}) {
    // Only the presence of the property counts, so a flag stored as false would be printed too.
    // The tests thus also require that unset flags are not stored at all.
    if (note.hasProperty(flag)) text += " " + flag.toString().toStdString();
  }
  return text;
}

Strings DescribeNotes(const Score& score) {
  Strings notes;
  for (const juce::ValueTree& note : score.note_track_.events_) notes.push_back(Describe(note));
  return notes;
}

// Every mark of a list as "clock:values".
Strings DescribeMarks(const juce::ValueTree& list) {
  // Each mark becomes its type name, a space and its property values in stored order, separated by
  // commas, as in "Sound 0,120". Expected strings therefore depend on the order in which the
  // properties were set.
  Strings marks;
  for (const juce::ValueTree& mark : list) {
    std::ostringstream text;
    for (int i = 0; i < mark.getNumProperties(); ++i) {
      const juce::var& value = mark[mark.getPropertyName(i)];
      text << (i == 0 ? "" : ",");
      // Doubles go through the stream so that 120.0 reads "120" and 90.5 reads "90.5"; juce's own
      // text for a whole double would keep a decimal part.
      if (value.isDouble()) {
        text << static_cast<double>(value);
      } else {
        text << value.toString();
      }
    }
    marks.push_back(mark.getType().toString().toStdString() + " " + text.str());
  }
  return marks;
}

// Removes the children straight from the trees, so even the default marks at clock 0 go. When the
// score uses a host's tracks, those are the ones emptied.
void EmptyAllTracks(Score& score) {
  for (EventTrack* track : std::initializer_list<EventTrack*>{score.tempo_track_, score.time_signature_track_,
                                                              score.key_track_, &score.dynamics_track_,
                                                              &score.note_track_}) {
    track->events_.removeAllChildren(nullptr);
  }
}

// Counts deliveries, not sends. A ChangeBroadcaster delivers later on the message thread and
// merges pending messages, so tests call dispatchPendingMessages before they read the count.
struct ChangeCounter : juce::ChangeListener {
  void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
  int calls = 0;
};

// A tree node has at most one parent, so every part passed here should be newly made and not
// already sit in another tree.
juce::ValueTree Song(std::initializer_list<juce::ValueTree> parts) {
  juce::ValueTree song(TAG_SONG);
  for (const juce::ValueTree& part : parts) song.appendChild(part, nullptr);
  return song;
}

juce::ValueTree List(const juce::Identifier& type, std::initializer_list<juce::ValueTree> children) {
  juce::ValueTree list(type);
  for (const juce::ValueTree& child : children) list.appendChild(child, nullptr);
  return list;
}

// A tempo mark is printed with the type "Sound"; TAG_TEMPO names the list in the song that holds
// such marks.
juce::ValueTree Tempo(int clock, double tempo) { return TempoTrack::CreateTempoMark(clock, tempo); }
juce::ValueTree Beat(int clock, int beats, int beatType) {
  return TimeSignatureTrack::CreateBeatMark(clock, static_cast<unsigned long>(beats),
                                            static_cast<unsigned long>(beatType));
}
// Takes mode before fifths, but the mark stores fifths first: Key(0, 1, -3) prints as "Key
// 0,-3,1".
juce::ValueTree Key(int clock, int mode, int fifths) {
  return KeyTrack::CreateKeyMark(clock, static_cast<unsigned long>(mode), fifths);
}
juce::ValueTree Dynamics(int clock, int value) {
  return DynamicsTrack::CreateSuddenDynamicsMark(clock, static_cast<unsigned long>(value));
}

}  // namespace

// --- Construction and the end of the song

TEST(Score, NewScoreHoldsTheDefaultMarksAndEndsAtZero) {
  Score score;
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,4,4"});
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,0,0"});
  EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), Strings{"Dynamics 0,5"});
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
  // The marks at clock 0 count, so a score without notes ends at 0. The -1 further down is kept
  // for a score with no events at all.
  EXPECT_EQ(score.GetLastClock(), 0);

  AddNotes(score, {Note(960, 480, "la")});
  score.dynamics_track_.AddEvent(Dynamics(3840, 7), nullptr);
  // The end is the later of the last mark's clock and the last note's end: the note ends at 1440,
  // the mark stands at 3840. Once a note starts at 3840 and lasts 960, its end at 4800 wins.
  EXPECT_EQ(score.GetLastClock(), 3840);
  AddNotes(score, {Note(3840, 960, "li")});
  EXPECT_EQ(score.GetLastClock(), 4800);

  EmptyAllTracks(score);
  EXPECT_EQ(score.GetLastClock(), -1);
}

TEST(Score, UsesTheHostsTracksWhenGiven) {
  TempoTrack tempo;
  TimeSignatureTrack beat;
  KeyTrack key;
  // The score keeps pointers to these tracks, so they are declared first and outlive it.
  Score score(&tempo, &beat, &key);
  EXPECT_EQ(score.tempo_track_, &tempo);
  EXPECT_EQ(score.time_signature_track_, &beat);
  EXPECT_EQ(score.key_track_, &key);

  score.LoadScore(Song({List(TAG_TEMPO, {Tempo(0, 90.0)}), List(TAG_BEAT, {Beat(0, 3, 4)}),
                        List(TAG_SCORE, {Key(0, 1, -3)})}),
                  nullptr, false, false);
  EXPECT_EQ(DescribeMarks(tempo.events_), Strings{"Sound 0,90"});
  EXPECT_EQ(DescribeMarks(beat.events_), Strings{"Time 0,3,4"});
  EXPECT_EQ(DescribeMarks(key.events_), Strings{"Key 0,-3,1"});
  // The score's own tracks still exist beside the host's. They keep their defaults, which shows
  // that the load wrote only through the pointers.
  EXPECT_EQ(DescribeMarks(score.own_tempo_track_.events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.own_time_signature_track_.events_), Strings{"Time 0,4,4"});
  EXPECT_EQ(DescribeMarks(score.own_key_track_.events_), Strings{"Key 0,0,0"});
}

// --- LoadScore

TEST(Score, LoadScoreIgnoresATreeThatIsNoSongAndSendsNoMessage) {
  Score score;
  ChangeCounter counter;
  score.addChangeListener(&counter);
  for (const juce::ValueTree& tree :
       {juce::ValueTree(), List("Other", {List(TAG_TEMPO, {Tempo(0, 90.0)})})}) {
    // Neither an invalid tree nor one of another type may change a mark or send a message, even
    // when it holds a well-formed tempo list.
    score.LoadScore(tree, nullptr, false, false);
  }
  score.dispatchPendingMessages();
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});

  // An empty song is still a song: it brings nothing to replace, yet the load announces itself
  // once.
  score.LoadScore(Song({}), nullptr, false, false);
  score.dispatchPendingMessages();
  EXPECT_EQ(counter.calls, 1);
  // The counter is destroyed before the score, so it is taken off the listener list while both are
  // alive.
  score.removeChangeListener(&counter);
}

TEST(Score, LoadScoreReplacesWhatTheSongHoldsAndKeepsAMarkAtZero) {
  Score score;
  score.tempo_track_->AddEvent(Tempo(1920, 150.0), nullptr);
  AddNotes(score, {Note(0, 960, "old")});

  // The song has no tempo list, so both tempo marks must survive. It does have beat and score
  // lists, so those tracks are replaced, and the note "old" goes. None of the beat, key and valid
  // dynamics marks stands at 0, which is why the default at 0 has to remain in each track.
  juce::ValueTree song = Song({
      List(TAG_BEAT, {Beat(3840, 3, 4)}),
      List(TAG_SCORE, {Note(960, 960, "b"), Dynamics(1920, 7), Note(0, 1920, "a"), Key(960, 0, 2),
                       Element(TAG_DYNAMICS, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_VALUE, 3.0}}),  // not an int: dropped
                       Element("Unknown", {{ATTRIBUTE_CLOCK, 0}})}),
  });
  score.LoadScore(song, nullptr, false, false);

  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), (Strings{"Sound 0,120", "Sound 1920,150"}));  // no "Tempo"
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), (Strings{"Time 0,4,4", "Time 3840,3,4"}));
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), (Strings{"Key 0,0,0", "Key 960,2,0"}));
  EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), (Strings{"Dynamics 0,5", "Dynamics 1920,7"}));
  // Sorted by clock first, so "b" trims "a".
  EXPECT_EQ(DescribeNotes(score), (Strings{"0 960 a 60 syl0", "960 960 b 60 syl0"}));
}

TEST(Score, LoadScoreRefusesNotesEndingPastTheLatestSongClockAndSaysWhich) {
  Score score;
  // The limit applies to a note's end, not its start. "last" ends at 16776736 + 480 = 16777216 and
  // is kept; "over" has the same start but ends 480 later and is refused. A refused note doesn't
  // stop the load or disturb the note already at that clock.
  const juce::ValueTree song = Song({List(
      TAG_SCORE, {Note(3840, 960, "a"), Note(268440256, 960, "far"), Note(MAX_SONG_CLOCK - 480, 480, "last"),
                  Note(MAX_SONG_CLOCK - 480, 960, "over")})});
  const juce::StringArray problems = score.LoadScore(song, nullptr, false, false);
  EXPECT_EQ(DescribeNotes(score), (Strings{"3840 960 a 60 syl0", "16776736 480 last 60 syl0"}));
  // In clock order, as the song is read.
  EXPECT_EQ(problems, juce::StringArray({"Note at clock 16776736 lasting 960 ends past the latest clock 16777216",
                                         "Note at clock 268440256 lasting 960 ends past the latest clock 16777216"}));
}

TEST(Score, LoadScoreSkipsTheMarksItIsToldTo) {
  Score score;
  const juce::ValueTree song = Song({List(TAG_TEMPO, {Tempo(0, 90.0)}), List(TAG_BEAT, {Beat(0, 3, 4)}),
                                     List(TAG_SCORE, {Key(0, 1, 4), Dynamics(0, 8), Note(0, 960, "a")})});
  // The first flag leaves out the tempo, the second leaves out beat and key. Dynamics and notes
  // have no flag and are loaded regardless.
  score.LoadScore(song, nullptr, true, true);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,4,4"});
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,0,0"});
  EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), Strings{"Dynamics 0,8"});
  EXPECT_EQ(DescribeNotes(score), Strings{"0 960 a 60 syl0"});

  // Loads the same tree again, so the first load must have left the song's contents in place and
  // not moved its nodes into the tracks.
  score.LoadScore(song, nullptr, false, false);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,90"});
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,4,1"});
}

TEST(Score, LoadScoreGoesThroughTheUndoManager) {
  Score score;
  juce::UndoManager um;
  // Everything the load does falls into this one transaction, so a single undo must bring back the
  // tempo and remove the note together.
  um.beginNewTransaction();
  score.LoadScore(Song({List(TAG_TEMPO, {Tempo(0, 90.0)}), List(TAG_SCORE, {Note(3840, 960, "a")})}), &um, false,
                  false);
  ASSERT_TRUE(um.undo());
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
}

// --- CopyToDWScore

TEST(Score, TheFirstMeasureIsNeverSent) {
  Score score;
  AddNotes(score, {Note(0, 960, "no")});
  // The note in the first measure is replaced by a rest of its length, 960. Then 2880 reaches the
  // measure start at 3840, and one whole measure of 3840 closes the song.
  EXPECT_EQ(SendToEngine(score).calls, Join({MARKS_AT_0, {"rest 960", "rest 2880", "rest 3840"}}));

  AddNotes(score, {Note(3840, 960, "la")});
  const Sent sent = SendToEngine(score);
  EXPECT_TRUE(sent.ok);
  // With a note in the second measure, the whole first measure becomes one rest of 3840; the end
  // of the silent note at 960 no longer splits it.
  EXPECT_EQ(sent.calls,
            Join({MARKS_AT_0, {"rest 3840", "note 960 \"la\" 60 tie0 slur0 syl0", "rest 2880", "rest 3840"}}));
}

TEST(Score, ANoteIsSplitAtEveryMarkInsideIt) {
  Score score;
  AddNotes(score, {Note(3840, 1920, "la", 62)});
  score.tempo_track_->AddEvent(Tempo(4800, 90.0), nullptr);
  // The note runs from 3840 to 5760 and the mark at 4800 cuts it into 960 + 960. Tie 1 opens the
  // run and tie 2 closes it. Only the first piece carries the lyric, so the syllable isn't sung
  // twice.
  EXPECT_EQ(SendToEngine(score).calls,
            Join({MARKS_AT_0,
                  {"rest 3840", "note 960 \"la\" 62 tie1 slur0 syl0", "tempo 90", "note 960 \"\" 62 tie2 slur0 syl0",
                   "rest 1920", "rest 3840"}}));

  // Two marks inside: the middle piece carries no tie of its own; a mark at the note's end follows it.
  score.dynamics_track_.AddEvent(Dynamics(5280, 8), nullptr);
  score.key_track_->AddEvent(Key(5760, 0, 1), nullptr);
  score.tempo_track_->AddEvent(Tempo(8000, 100.0), nullptr);
  // The pieces are 3840 to 4800, 4800 to 5280 and 5280 to 5760. The key mark at 5760 comes after
  // the last one. Rests are split at marks too: 2240 reaches the tempo at 8000, and 3520 more
  // reaches the measure start at 11520.
  EXPECT_EQ(SendToEngine(score).calls,
            Join({MARKS_AT_0,
                  {"rest 3840", "note 960 \"la\" 62 tie1 slur0 syl0", "tempo 90", "note 480 \"\" 62 tie0 slur0 syl0",
                   "dynamics 8", "note 480 \"\" 62 tie2 slur0 syl0", "key 0 1", "rest 2240", "tempo 100",
                   "rest 3520", "rest 3840"}}));
}

TEST(Score, SyllabicsComeFromHyphensAndSlursFromTheFlags) {
  Score score;
  // A leading hyphen joins a note to the one before it, so a note's syllabic depends on its
  // neighbour as well. "a" before "-b" begins a word (1), "-b" before "-c" is inside it (2), "-c"
  // before "d" ends it (3), and a note joined on neither side gets 0. The hyphen itself isn't
  // sent.
  AddNotes(score, {Note(3840, 480, "a"), Note(4320, 480, "-b"), Note(4800, 480, "-c"), Note(5280, 480, "d"),
                   Note(5760, 480, "-e")});
  // A note that both stops and starts a slur is sent as 0, start alone as 1 and stop alone as 2.
  AddNotes(score, {With(With(Note(6240, 480, "f"), ATTRIBUTE_SLUR_START, true), ATTRIBUTE_SLUR_STOP, true),
                   With(Note(6720, 480, "g"), ATTRIBUTE_SLUR_START, true),
                   With(With(Note(7200, 480, "h"), ATTRIBUTE_SLUR_STOP, true), ATTRIBUTE_ACCENT, true)});
  const Strings calls = SendToEngine(score).calls;
  // Skips four marks and the opening rest, then takes the eight notes.
  const Strings notes(calls.begin() + 5, calls.begin() + 13);
  EXPECT_EQ(notes, (Strings{"note 480 \"a\" 60 tie0 slur0 syl1", "note 480 \"b\" 60 tie0 slur0 syl2",
                            "note 480 \"c\" 60 tie0 slur0 syl3", "note 480 \"d\" 60 tie0 slur0 syl1",
                            "note 480 \"e\" 60 tie0 slur0 syl3", "note 480 \"f\" 60 tie0 slur0 syl0",
                            "note 480 \"g\" 60 tie0 slur1 syl0", "note 480 \"h\" 60 tie0 slur2 syl0 accent"}));
}

TEST(Score, ClosingRestsReachOneWholeMeasurePastTheNextMeasureStart) {
  struct Case {
    const char* name;
    int noteEnd;
    int beatMarkClock;  // a 3/4 mark there, 0 for none
    Strings closing;
  };
  // A 3/4 measure lasts 3 * 960 = 2880, and the closing measure follows the time signature in
  // force where it starts. In the last case the note is cut at 7680, its remaining 960 ends at
  // 8640, 1920 more fills the measure up to 10560, and 2880 closes the song. A note that ends on a
  // measure start needs no filling rest.
  const Case cases[] = {
      {"inside a measure", 4800, 0, {"rest 2880", "rest 3840"}},
      {"on a measure start", 7680, 0, {"rest 3840"}},
      {"into a 3/4 measure", 4800, 7680, {"rest 2880", "beat 3/4", "rest 2880"}},
      {"past a 3/4 mark", 8640, 7680, {"beat 3/4", "note 960 \"\" 60 tie2 slur0 syl0", "rest 1920", "rest 2880"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Score score;
    AddNotes(score, {Note(3840, c.noteEnd - 3840, "la")});
    if (c.beatMarkClock > 0) {
      ASSERT_TRUE(score.time_signature_track_->AddEvent(Beat(c.beatMarkClock, 3, 4), nullptr));
    }
    const Strings calls = SendToEngine(score).calls;
    // At least four marks, the opening rest and one note come before the closing calls. Stopping
    // here also keeps the iterator below from moving back past the start of a short list.
    ASSERT_GE(calls.size(), 6 + c.closing.size());
    EXPECT_EQ(Strings(calls.end() - static_cast<std::ptrdiff_t>(c.closing.size()), calls.end()), c.closing);
  }
}

TEST(Score, LyricTextsCarryPastPhonemesSymbolsAndPlainCharacters) {
  juce::ValueTree symbols(TAG_SPECIAL_SYMBOL);
  // Only the first entry of a list is used as the symbol. An empty list, as for whisper below,
  // adds nothing.
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, juce::Array<juce::var>{"_b", "unused"}, nullptr);
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, juce::Array<juce::var>{"_f"}, nullptr);
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, juce::Array<juce::var>{}, nullptr);
  symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_SOFT, "_s", nullptr);  // not a list: never applied

  Score score;
  AddNotes(score, {
                      With(Note(3840, 240, "la"), ATTRIBUTE_PAST_ANALYZED_PHONEME, "l,a"),
                      With(Note(4080, 240, "la[r,a]"), ATTRIBUTE_PAST_ANALYZED_PHONEME, "l,a"),
                      With(Note(4320, 240, "la[]"), ATTRIBUTE_PAST_ANALYZED_PHONEME, "l,a"),
                      With(With(Note(4560, 240, "la[l,a]"), ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, true),
                           ATTRIBUTE_SPECIAL_SYMBOL_FALSETTO, true),
                      With(With(Note(4800, 240, "la"), ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true),
                           ATTRIBUTE_SPECIAL_SYMBOL_SOFT, true),
                      Note(5040, 240, "a＠b×c％d＄e※f＾"),
                      With(Note(5280, 240, "-ra"), ATTRIBUTE_PAST_ANALYZED_PHONEME, "r,a"),
                  });
  // Past phonemes are added in brackets unless the lyric has phonemes of its own: "la[r,a]" keeps
  // them, while empty brackets don't count and give "la[][l,a]". Symbols go between the text and
  // the brackets, as in "la_b_f[l,a]". The hyphen is dropped before the phonemes are added.
  EXPECT_EQ(SentLyrics(score, symbols, false, false),
            (Strings{"la[l,a]", "la[r,a]", "la[][l,a]", "la_b_f[l,a]", "la", "a＠b×c％d＄e※f＾", "ra[r,a]"}));
  // Normalising changes only the special characters, and two different ones both become "$".
  EXPECT_EQ(SentLyrics(score, symbols, true, false),
            (Strings{"la[l,a]", "la[r,a]", "la[][l,a]", "la_b_f[l,a]", "la", "a@b#c%d$e$f^", "ra[r,a]"}));
  // Lyric only drops the brackets and the past phonemes but keeps the symbols.
  EXPECT_EQ(SentLyrics(score, symbols, false, true),
            (Strings{"la", "la", "la", "la_b_f", "la", "a＠b×c％d＄e※f＾", "ra"}));
  // Without a symbol tree the flags on the notes have no text to add, so "la_b_f" becomes "la".
  EXPECT_EQ(SentLyrics(score, juce::ValueTree(), false, true),
            (Strings{"la", "la", "la", "la", "la", "a＠b×c％d＄e※f＾", "ra"}));
}

TEST(Score, CopyToDWScoreFailsWhenTheEngineRefusesAMark) {
  Score score;
  AddNotes(score, {Note(3840, 960, "la")});
  // The edits refuse such a level; a tree changed directly can still hold one.
  score.dynamics_track_.events_.appendChild(Dynamics(3840, 11), nullptr);
  // At the same clock, marks go out before the note. The refused level at 3840 therefore ends the
  // copy after the opening rest, and "la" is never sent.
  const Sent sent = SendToEngine(score);
  EXPECT_FALSE(sent.ok);
  EXPECT_EQ(sent.calls, Join({MARKS_AT_0, {"rest 3840"}}));  // nothing after the refused mark
}

TEST(Score, CopyToDWScoreWritesNothingWithoutMarks) {
  Score score;
  AddNotes(score, {Note(3840, 960, "la")});
  EmptyAllTracks(score);
  // Emptying the tracks removed the note as well, so it is added again. The score then has a note
  // but no mark at all, which counts as success with nothing written.
  AddNotes(score, {Note(3840, 960, "la")});
  const Sent sent = SendToEngine(score);
  EXPECT_TRUE(sent.ok);
  EXPECT_TRUE(sent.calls.empty());
}

TEST(Score, ANoteEndingOnTheLatestClockIsSent) {
  Score score;
  // The note ends at exactly 16777216, the last clock allowed. The closing rests may run beyond
  // it: 16777216 is 256 past a measure start, so 3584 fills that measure and 3840 follows.
  AddNotes(score, {Note(MAX_SONG_CLOCK - 100, 100, "la")});
  const Sent sent = SendToEngine(score);
  EXPECT_TRUE(sent.ok);
  // The song closes at the next measure start and one whole measure after it.
  EXPECT_EQ(sent.calls, Join({MARKS_AT_0, {"rest " + std::to_string(MAX_SONG_CLOCK - 100),
                                           "note 100 \"la\" 60 tie0 slur0 syl0",
                                           "rest " + std::to_string(3840 - MAX_SONG_CLOCK % 3840), "rest 3840"}}));
}

// --- Writers

TEST(Score, SongComesBackFromTheEngineScoreFromTheSecondMeasureOn) {
  Score score;
  // This mark cuts "la" in two on the way to the engine, so the way back has to join the pieces
  // into one note of 1920 again.
  score.tempo_track_->AddEvent(Tempo(4800, 90.5), nullptr);
  score.time_signature_track_->AddEvent(Beat(7680, 3, 4), nullptr);
  score.key_track_->AddEvent(Key(0, 1, -3), nullptr);
  score.dynamics_track_.AddEvent(Dynamics(3840, 7), nullptr);
  AddNotes(score, {Note(0, 960, "skipped"),
                   NoteTrack::CreateNote(3840, 1920, "la", 62, 1, 1, true, false, false, false),
                   NoteTrack::CreateNote(5760, 960, "li", 64, 2, 3, false, true, true, false),
                   NoteTrack::CreateNote(7680, 1440, "lo", 65, 0, 0, false, false, false, false)});
  dwsinger2::DWScore engineScore;
  ASSERT_TRUE(score.CopyToDWScore(engineScore, {}, false, false));

  Score loaded;
  // Without this the default marks of the new score would hide a mark at clock 0 that the engine
  // failed to return.
  EmptyAllTracks(loaded);
  Score::ScoreForDWScore writer(loaded, nullptr, false, false);
  ASSERT_EQ(engineScore.CopyTo(writer), 0u);
  for (const auto& [original, copy] :
       {std::pair{&score.tempo_track_->events_, &loaded.tempo_track_->events_},
        std::pair{&score.time_signature_track_->events_, &loaded.time_signature_track_->events_},
        std::pair{&score.key_track_->events_, &loaded.key_track_->events_},
        std::pair{&score.dynamics_track_.events_, &loaded.dynamics_track_.events_}}) {
    EXPECT_EQ(DescribeMarks(*copy), DescribeMarks(*original));
  }
  // The note in the first measure went out as a rest and can't come back, so it is taken off the
  // front of the expected list.
  Strings expected = DescribeNotes(score);
  expected.erase(expected.begin());
  EXPECT_EQ(DescribeNotes(loaded), expected);
}

TEST(Score, ScoreForDWScoreRefusesValuesOutOfRange) {
  Score score;
  Score::ScoreForDWScore writer(score, nullptr, false, false);
  // The writers answer 0 for an accepted call and 5 for a refused one. The limits are inclusive:
  // 20 to 400 for tempo, 1 to 99 for beats and 1 to 32 for the beat type, as the accepted calls
  // further down show.
  EXPECT_EQ(writer.AddTempoMark(19.9), 5u);
  EXPECT_EQ(writer.AddTempoMark(400.1), 5u);
  for (const auto& [beats, beatType] : {std::pair{0ul, 4ul}, {100ul, 4ul}, {4ul, 0ul}, {4ul, 33ul}}) {
    EXPECT_EQ(writer.AddBeatMark(beats, beatType), 5u);
  }
  // After the note number come accent, staccato, tie, slur, syllabic and breath. A length of 0 is
  // refused.
  EXPECT_EQ(writer.AddNote(0, "a", 60, false, false, 0, 0, 0, false, 0), 5u);
  EXPECT_EQ(writer.AddNote(960, "a", 60, false, false, 2, 0, 0, false, 0), 5u);  // no note to continue
  EXPECT_EQ(writer.AddNote(960, "a", 128, false, false, 0, 0, 0, false, 0), 5u);  // the track refuses it
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,4,4"});
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);

  // This mark lands at clock 0, so none of the refused notes moved the writer's position. It
  // replaces the default there. The rest of 960 then moves the position, which puts the second
  // tempo at 960.
  EXPECT_EQ(writer.AddTempoMark(20.0), 0u);
  EXPECT_EQ(writer.AddBeatMark(99, 32), 0u);
  EXPECT_EQ(writer.AddRest(960), 0u);
  EXPECT_EQ(writer.AddTempoMark(400.0), 0u);
  EXPECT_EQ(writer.AddGradualDynamicsMark(0), 0u);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), (Strings{"Sound 0,20", "Sound 960,400"}));
}

TEST(Score, WritersRefuseLengthsThatRunPastTheLatestClock) {
  Score score;
  Score::ScoreForDWScore writer(score, nullptr, false, false);
  EXPECT_EQ(writer.AddRest(static_cast<unsigned long>(MAX_SONG_CLOCK) - 100), 0u);
  // One clock too many is refused and leaves the position alone, so the note of exactly 100 still
  // fits afterwards.
  EXPECT_EQ(writer.AddRest(101), 5u);
  EXPECT_EQ(writer.AddNote(101, "a", 60, false, false, 0, 0, 0, false, 0), 5u);
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
  EXPECT_EQ(writer.AddNote(100, "a", 60, false, false, 1, 0, 0, false, 0), 0u);  // ends exactly on the latest clock
  // The tie would lengthen the note to one past the latest clock. The call is refused and the note
  // keeps its 100.
  EXPECT_EQ(writer.AddNote(1, "", 60, false, false, 2, 0, 0, false, 0), 5u);
  EXPECT_EQ(DescribeNotes(score), Strings{std::to_string(MAX_SONG_CLOCK - 100) + " 100 a 60 syl0"});

  // A new writer starts at clock 0 even though the score already holds events near the end.
  Score::ScoreForMusicalSymbol symbols(score, nullptr);
  // Adding such a length to the position first could wrap round to a small clock, so it must be
  // refused without that. The tempo mark that lands at 960 shows the position was still 0.
  EXPECT_EQ(symbols.AddRest(ULONG_MAX), 5u);
  EXPECT_EQ(symbols.AddNote(ULONG_MAX, "a", 60, false, false, 0, 0, 0, false, 0), 5u);
  EXPECT_EQ(symbols.AddRest(960), 0u);
  EXPECT_EQ(symbols.AddTempoMark(90.0), 0u);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), (Strings{"Sound 0,120", "Sound 960,90"}));
}

TEST(Score, ScoreForDWScoreFoldsKeySignaturesIntoSevenFifths) {
  // Twelve fifths lead back to the same key, so values outside -7 to 7 move by multiples of 12: 9
  // - 12 = -3 and 21 - 24 = -3. Values already inside stay, so 7 doesn't become -5. The two
  // extremes make sure the folding doesn't overflow: INT_MIN leaves -8, which becomes 4, and
  // INT_MAX leaves 7.
  const std::pair<int, int> cases[] = {{9, -3}, {7, 7}, {-8, 4}, {-7, -7}, {21, -3}, {INT_MIN, 4}, {INT_MAX, 7}};
  for (const auto& [fifths, stored] : cases) {
    SCOPED_TRACE(fifths);
    Score score;
    Score::ScoreForDWScore writer(score, nullptr, false, false);
    EXPECT_EQ(writer.AddKeyMark(1, fifths), 0u);
    EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0," + std::to_string(stored) + ",1"});
  }
}

TEST(Score, ScoreForDWScoreFoldsATiedRunIntoOneNote) {
  Score score;
  Score::ScoreForDWScore writer(score, nullptr, false, false);
  EXPECT_EQ(writer.AddRest(3840), 0u);
  // The three pieces become one note of 960 + 480 + 240 = 1680 with the lyric "la" + "" + "i".
  // Each flag is kept whichever piece brings it: the slur start from the first, the accent from
  // the second, the staccato, breath and slur stop from the third.
  EXPECT_EQ(writer.AddNote(960, "la", 60, false, false, 1, 1, 0, false, 0), 0u);
  // A middle piece has tie 0, just like a whole note, yet it still joins the run that tie 1
  // opened. This matches how CopyToDWScore sends a note cut by two marks.
  EXPECT_EQ(writer.AddNote(480, "", 60, true, false, 0, 0, 0, false, 0), 0u);
  EXPECT_EQ(writer.AddNote(240, "i", 60, false, true, 2, 2, 0, true, 0), 0u);
  // Tie 2 closed the run, so this is a new note at 3840 + 1680 = 5520. Syllabic 3 comes back as a
  // leading hyphen, the form the sending side reads.
  EXPECT_EQ(writer.AddNote(960, "lo", 62, false, false, 0, 0, 3, false, 0), 0u);
  EXPECT_EQ(DescribeNotes(score), (Strings{"3840 1680 lai 60 syl0 Accent Staccato Breath SlurStart SlurStop",
                                           "5520 960 -lo 62 syl3"}));
}

TEST(Score, ScoreForDWScoreSkipsTheMarksItIsToldTo) {
  Score score;
  Score::ScoreForDWScore writer(score, nullptr, true, true);
  // A skipped mark answers 0, the same as an accepted one. Dynamics are not covered by either
  // flag.
  EXPECT_EQ(writer.AddTempoMark(90.0), 0u);
  EXPECT_EQ(writer.AddTempoMark(1.0), 0u);  // skipped before it is checked
  EXPECT_EQ(writer.AddBeatMark(3, 4), 0u);
  EXPECT_EQ(writer.AddKeyMark(1, 2), 0u);
  EXPECT_EQ(writer.AddSuddenDynamicsMark(8), 0u);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,4,4"});
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,0,0"});
  EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), Strings{"Dynamics 0,8"});
}

TEST(Score, ScoreForMusicalSymbolKeepsTheMarksOnly) {
  dwsinger2::DWScore engineScore;
  engineScore.AddTempoMark(100.0);
  engineScore.AddBeatMark(3, 4);
  engineScore.AddKeyMark(0, 9);
  engineScore.AddSuddenDynamicsMark(8);
  // The note isn't stored but still moves the position, so the next tempo lands at 2880 and, after
  // the rest, the beat at 5760.
  engineScore.AddNote(2880, "la", 60, false, false, 0, 0, 0, false, 0);
  engineScore.AddGradualDynamicsMark(0);
  engineScore.AddTempoMark(80.0);
  engineScore.AddRest(2880);
  engineScore.AddBeatMark(2, 4);

  Score score;
  Score::ScoreForMusicalSymbol writer(score, nullptr);
  ASSERT_EQ(engineScore.CopyTo(writer), 0u);
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), (Strings{"Sound 0,100", "Sound 2880,80"}));
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), (Strings{"Time 0,3,4", "Time 5760,2,4"}));
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,-3,0"});
  // Dynamics are not among the marks this writer keeps: the 8 is dropped and the default 5 stays.
  EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), Strings{"Dynamics 0,5"});
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
  EXPECT_EQ(writer.AddNote(0, "", 60, false, false, 0, 0, 0, false, 0), 5u);
}

// --- SetPhoneme

TEST(Score, SetPhonemeWritesTheAnalysedPhonemesIntoTheSungNotes) {
  Score score;
  AddNotes(score, {Note(0, 960, "skipped"), Note(3840, 960, "la"), Note(4800, 960, "ka"), Note(5760, 960, "n"),
                   Note(6720, 960, "br ends"), Note(7680, 960, "past the list")});
  // Entry n of both lists belongs together. In this data 1 starts a note's phonemes, 2 ends them
  // and 3 is a note with a single phoneme. "sil" and "pau" outside a note are passed over, and the
  // "br" between "k" and "a" is left out. The "br" marked 2 still ends a note, which therefore
  // gets an empty text.
  const std::vector<std::string> phonemes = {"sil", "l", "a", "pau", "br", "k", "br", "a", "N", "br", "sil"};
  const std::vector<unsigned long> boundaries = {0, 1, 2, 0, 0, 1, 0, 2, 3, 2, 0};
  score.SetPhoneme(phonemes, boundaries, false);

  std::vector<juce::var> written;
  for (const juce::ValueTree& note : score.note_track_.events_) written.push_back(note[ATTRIBUTE_PHONEME]);
  // The first measure isn't sung, so its note gets no property and uses up no entry. The last note
  // finds the list used up and gets an empty text.
  EXPECT_EQ(written, (std::vector<juce::var>{juce::var(), "l,a", "k,a", "N", "", ""}));

  // The last argument sends the result to the default phonemes instead, and the phonemes written
  // before must stay as they were.
  score.SetPhoneme({"sil", "m", "i"}, {0, 1, 2}, true);
  EXPECT_EQ(score.note_track_.events_.getChild(1)[ATTRIBUTE_DEFAULT_PHONEME], juce::var("m,i"));
  EXPECT_EQ(score.note_track_.events_.getChild(1)[ATTRIBUTE_PHONEME], juce::var("l,a"));

  score.SetPhoneme({"x"}, {}, false);  // unequal lengths
  EXPECT_EQ(score.note_track_.events_.getChild(1)[ATTRIBUTE_PHONEME], juce::var("l,a"));
}

// --- A plug-in track's score and the edited flags

namespace {

// The order is tempo, beat, key, dynamics, notes; the expected flags in the cases below rely on
// it.
std::vector<bool> EditedFlags(const Score& score) {
  return {score.tempo_track_->IsEdited(), score.time_signature_track_->IsEdited(), score.key_track_->IsEdited(),
          score.dynamics_track_.IsEdited(), score.note_track_.IsEdited()};
}

// The parentheses ask for five values of false, one for each track.
const std::vector<bool> NONE_EDITED(5, false);

}  // namespace

TEST(PluginScore, KeepsItsOwnUneditedTracksWhateverItIsGiven) {
  TempoTrack tempo;
  TimeSignatureTrack beat;
  KeyTrack key;
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given);
    // The default marks are written during construction, yet no track may count as edited
    // afterwards.
    Score score(given ? &tempo : nullptr, given ? &beat : nullptr, given ? &key : nullptr, TrackVariant::PLUGIN);
    EXPECT_EQ(score.tempo_track_, &score.own_tempo_track_);
    EXPECT_EQ(score.time_signature_track_, &score.own_time_signature_track_);
    EXPECT_EQ(score.key_track_, &score.own_key_track_);
    EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
    EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,4,4"});
    EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,0,0"});
    EXPECT_EQ(DescribeMarks(score.dynamics_track_.events_), Strings{"Dynamics 0,5"});
    EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
    EXPECT_EQ(EditedFlags(score), NONE_EDITED);
    // Changes the host's track after the score exists, which must not reach the score. The tracks
    // outlive the loop, so the second round also hands over a tempo track already at 77 while the
    // score must still start at 120.
    tempo.AddEvent(Tempo(0, 77.0), nullptr);
    EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  }
}

// The flag records that an edit was asked for, not that it succeeded: the three refused cases set
// it as well. Only the track that was asked is marked, and every case starts from a new score so
// that no flag carries over.
TEST(PluginScore, EveryEditAskedOfATrackMarksItButAClearDoesNot) {
  struct Case {
    const char* name;
    std::function<void(Score&)> edit;
    std::vector<bool> flags;
  };
  const Case cases[] = {
      {"clear every track",
       [](Score& s) {
         s.tempo_track_->Clear(nullptr);
         s.time_signature_track_->Clear(nullptr);
         s.key_track_->Clear(nullptr);
         s.dynamics_track_.Clear(nullptr);
         s.note_track_.Clear(nullptr);
       },
       NONE_EDITED},
      {"add tempo", [](Score& s) { s.tempo_track_->AddEvent(Tempo(960, 90.0), nullptr); },
       {true, false, false, false, false}},
      {"change beat", [](Score& s) { s.time_signature_track_->ChangeEvent(0, Beat(0, 3, 4), nullptr); },
       {false, true, false, false, false}},
      {"change keys", [](Score& s) { s.key_track_->ChangeEvents({0}, {Key(0, 1, 2)}, nullptr); },
       {false, false, true, false, false}},
      {"remove dynamics", [](Score& s) { s.dynamics_track_.RemoveEvent(0, nullptr); },
       {false, false, false, true, false}},
      {"refused note", [](Score& s) { EXPECT_FALSE(s.note_track_.AddEvent(juce::ValueTree(TAG_NOTE), nullptr)); },
       {false, false, false, false, true}},
      {"refused removal", [](Score& s) { EXPECT_FALSE(s.tempo_track_->RemoveEvent(5, nullptr)); },
       {true, false, false, false, false}},
      {"refused beat change", [](Score& s) { EXPECT_FALSE(s.time_signature_track_->ChangeEvents({}, {}, nullptr)); },
       {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Score score(nullptr, nullptr, nullptr, TrackVariant::PLUGIN);
    c.edit(score);
    EXPECT_EQ(EditedFlags(score), c.flags);
  }
}

TEST(PluginScore, LoadScoreAlwaysReplacesBeatAndKey) {
  Score score(nullptr, nullptr, nullptr, TrackVariant::PLUGIN);
  // Added straight to the tree, since AddEvent would mark the note track and spoil the check that
  // the load leaves it unedited.
  score.note_track_.events_.appendChild(Note(3840, 960, "kept"), nullptr);
  score.LoadScore(Song({List(TAG_TEMPO, {Tempo(0, 90.0)}), List(TAG_BEAT, {Beat(0, 3, 4)})}), nullptr, true, true);
  // Skip-tempo holds; keep-beat-and-key does not; without a "Score" the notes stay.
  EXPECT_EQ(DescribeMarks(score.tempo_track_->events_), Strings{"Sound 0,120"});
  EXPECT_EQ(DescribeMarks(score.time_signature_track_->events_), Strings{"Time 0,3,4"});
  EXPECT_EQ(DescribeNotes(score), Strings{"3840 960 kept 60 syl0"});
  EXPECT_FALSE(score.note_track_.IsEdited());

  // The song now has a score list, so the kept note is cleared and the key is replaced although
  // the flag asks to keep it. The note with only a clock is refused, which leaves the track empty.
  // Clearing alone sets no flag, so the mark on the track comes from the attempt to add that note.
  score.LoadScore(Song({List(TAG_SCORE, {Key(0, 1, 3), Element(TAG_NOTE, {{ATTRIBUTE_CLOCK, 0}})})}), nullptr, false,
                  true);
  EXPECT_EQ(DescribeMarks(score.key_track_->events_), Strings{"Key 0,3,1"});
  EXPECT_EQ(score.note_track_.events_.getNumChildren(), 0);
  // The refused note still marks the note track.
  EXPECT_TRUE(score.note_track_.IsEdited());
}
