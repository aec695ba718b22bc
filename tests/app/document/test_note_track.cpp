/*
 * Covers how notes share a track without overlapping. Adding or changing a note trims, cuts or
 * removes those it meets, and in a change of several notes those still waiting for their new
 * values are passed over. Unlike marks, changed notes stay the same elements, so handles to them
 * remain good. Spans show the resulting times, and lyrics tell which note ended up where. The rest
 * checks what a note must look like to be accepted, the latest clock it may reach, and how
 * CreateNote lays out its properties.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "app/document/note_track.h"
#include "app/document/song_limits.h"
#include "tests/app/document/track_test_util.h"

namespace {

using Span = std::pair<int, int>;  // Clock, Duration

// Pitch is fixed at note number 60, with no slur, syllabic 0 and no flags, since most tests here
// care only about time and lyric.
juce::ValueTree NoteAt(int clock, int duration, const std::string& lyric = "la") {
  return NoteTrack::CreateNote(clock, duration, lyric, 60, 0, 0, false, false, false, false);
}

std::vector<Span> Spans(const juce::ValueTree& list) {
  std::vector<Span> spans;
  for (const juce::ValueTree& note : list) spans.emplace_back(note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION]);
  return spans;
}

std::vector<juce::String> Lyrics(const juce::ValueTree& list) {
  std::vector<juce::String> lyrics;
  for (const juce::ValueTree& note : list) lyrics.push_back(note[ATTRIBUTE_LYRIC]);
  return lyrics;
}

// A note track holding notes with these spans and lyrics "a", "b", "c", ...
void SetNotes(NoteTrack& track, const std::vector<Span>& spans) {
  // Appends straight to the list, past the overlap handling, so the spans must be given in order
  // and free of overlaps.
  track.events_.removeAllChildren(nullptr);
  char lyric = 'a';
  for (const auto& [clock, duration] : spans) {
    track.events_.appendChild(NoteAt(clock, duration, std::string(1, lyric++)), nullptr);
  }
}

}  // namespace

TEST(NoteTrack, AddedNoteTrimsCutsOrRemovesTheNotesItMeets) {
  struct Case {
    const char* name;
    std::vector<Span> notes;
    Span added;
    std::vector<Span> expected;
  };
  // A span ends just before clock plus duration, so touching notes don't meet. In the last case
  // the new note covers 240 to 1200: the first is cut to 240, the second lies inside and goes, and
  // the third, 960 to 1440, starts at 1200 with 240 left. A note cut in the middle is not split;
  // its tail is lost.
  const Case cases[] = {
      {"into an empty track", {}, {480, 240}, {{480, 240}}},
      {"inside a longer note: its part after the new one is lost", {{0, 1920}}, {480, 480}, {{0, 480}, {480, 480}}},
      {"covering a note removes it", {{480, 240}, {960, 240}}, {0, 1920}, {{0, 1920}}},
      {"overlapping the end of the note before", {{0, 960}}, {480, 960}, {{0, 480}, {480, 960}}},
      {"overlapping the start of the note after", {{960, 960}}, {480, 960}, {{480, 960}, {1440, 480}}},
      {"touching both neighbours changes neither", {{0, 480}, {960, 480}}, {480, 480}, {{0, 480}, {480, 480}, {960, 480}}},
      {"at the end of the last note appends", {{0, 480}, {480, 480}}, {960, 240}, {{0, 480}, {480, 480}, {960, 240}}},
      {"before every note", {{960, 480}}, {0, 480}, {{0, 480}, {960, 480}}},
      {"across three notes", {{0, 480}, {480, 480}, {960, 480}}, {240, 960}, {{0, 240}, {240, 960}, {1200, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteTrack track;
    SetNotes(track, c.notes);
    ASSERT_TRUE(track.AddEvent(NoteAt(c.added.first, c.added.second, "new"), nullptr));
    EXPECT_EQ(Spans(track.events_), c.expected);
  }
}

TEST(NoteTrack, PendingNotesAreLeftAlone) {
  juce::ValueTree list(TAG_SCORE);
  list.appendChild(NoteAt(0, 960, "a"), nullptr);
  list.appendChild(NoteAt(960, 960, "b"), nullptr);
  // The null third argument means that a new note is inserted, not an existing one changed. Both
  // old notes are named as pending, so they are neither trimmed nor used to find the place, and
  // the new note lands in front although a note at clock 0 follows it. The list is out of order
  // until pending notes get their own new values.
  ChangeOrInsertNote(list, NoteAt(480, 960, "new"), nullptr, {list.getChild(0), list.getChild(1)}, nullptr);
  EXPECT_EQ(Spans(list), (std::vector<Span>{{480, 960}, {0, 960}, {960, 960}}));
  EXPECT_EQ(Lyrics(list), (std::vector<juce::String>{"new", "a", "b"}));
}

TEST(NoteTrack, ChangedNoteIsTheSameElementMovedIntoPlace) {
  struct Case {
    const char* name;
    int index;
    Span changed;
    std::vector<juce::String> expectedLyrics;
    std::vector<Span> expectedSpans;
  };
  // The index counts in the list before the change, while the expected lists show the order after
  // it. When b is lengthened to end at 2160, c, which ran from 1920 to 2400, starts at 2160 and
  // keeps 240.
  const Case cases[] = {
      {"moved back between two notes", 2, {480, 240}, {"a", "new", "b"}, {{0, 480}, {480, 240}, {960, 480}}},
      {"moved past the last note", 0, {3000, 100}, {"b", "c", "new"}, {{960, 480}, {1920, 480}, {3000, 100}}},
      {"moved forward onto the next note", 0, {1200, 480}, {"b", "new", "c"}, {{960, 240}, {1200, 480}, {1920, 480}}},
      {"lengthened in place", 1, {960, 1200}, {"a", "new", "c"}, {{0, 480}, {960, 1200}, {2160, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteTrack track;
    SetNotes(track, {{0, 480}, {960, 480}, {1920, 480}});
    // This handle refers to the child itself, not to a copy. Finding it in the list later, with
    // the new lyric, shows that the note was edited and moved and not replaced by another element.
    const juce::ValueTree element = track.events_.getChild(c.index);
    ASSERT_TRUE(track.ChangeEvents({c.index}, {NoteAt(c.changed.first, c.changed.second, "new")}, nullptr));
    EXPECT_EQ(Lyrics(track.events_), c.expectedLyrics);
    EXPECT_EQ(Spans(track.events_), c.expectedSpans);
    EXPECT_GE(track.events_.indexOf(element), 0);
    EXPECT_EQ(element[ATTRIBUTE_LYRIC].toString(), "new");
  }
}

TEST(NoteTrack, OfTwoChangedNotesThatCollideTheLowerIndexWins) {
  NoteTrack track;
  SetNotes(track, {{0, 480}, {960, 480}});
  // A takes 600 to 1080 and B 480 to 960. The higher index is applied first, so A is placed last
  // and cuts B to 120. The other way round, B would push the start of A to 960.
  ASSERT_TRUE(track.ChangeEvents({0, 1}, {NoteAt(600, 480, "A"), NoteAt(480, 480, "B")}, nullptr));
  EXPECT_EQ(Lyrics(track.events_), (std::vector<juce::String>{"B", "A"}));
  EXPECT_EQ(Spans(track.events_), (std::vector<Span>{{480, 120}, {600, 480}}));
}

TEST(NoteTrack, RefusedChangesChangeNothing) {
  NoteTrack track;
  SetNotes(track, {{0, 480}, {960, 480}});
  // No undo manager is passed below, so a refused change must be found out before the first edit;
  // there would be nothing to roll back with.
  const juce::String before = track.events_.toXmlString();
  // The first note is valid and the second has no length; the first must not be applied either.
  EXPECT_FALSE(track.ChangeEvents({0, 1}, {NoteAt(0, 240), NoteAt(960, 0)}, nullptr));
  EXPECT_FALSE(track.ChangeEvents({1, 2}, {NoteAt(0, 240), NoteAt(960, 240)}, nullptr));
  EXPECT_FALSE(track.ChangeEvents({1, 1}, {NoteAt(960, 240), NoteAt(2000, 240)}, nullptr)) << "a repeated index";
  EXPECT_FALSE(track.ChangeEvents({0, 1, 0}, {NoteAt(0, 240), NoteAt(960, 240), NoteAt(240, 240)}, nullptr));
  EXPECT_FALSE(track.ChangeEvents({0}, {}, nullptr));
  EXPECT_FALSE(track.ChangeEvents({}, {}, nullptr));
  // Index and note are both valid here, yet the single form is refused on a note track. Notes are
  // changed through ChangeEvents.
  EXPECT_FALSE(track.ChangeEvent(0, NoteAt(0, 240), nullptr));
  EXPECT_FALSE(track.AddEvent(NoteAt(0, -5), nullptr));
  EXPECT_FALSE(track.RemoveEvent(2, nullptr));
  EXPECT_EQ(track.events_.toXmlString(), before);

  // A changed note that is not in the list changes nothing.
  juce::ValueTree stranger = NoteAt(0, 480);
  ChangeOrInsertNote(track.events_, NoteAt(0, 240), &stranger, {}, nullptr);
  EXPECT_EQ(track.events_.toXmlString(), before);

  track.Clear(nullptr);
  // Clearing leaves no default note, whereas key tracks keep a default mark.
  EXPECT_EQ(track.events_.getNumChildren(), 0);
}

TEST(NoteTrack, AcceptsOnlyNotesThatReachTheEngineAsAValidPitch) {
  // Sets octave and step directly, because CreateNote takes one note number and could not express
  // pairs such as step -1.
  const auto withPitch = [](int octave, int step) {
    juce::ValueTree note = NoteAt(0, 480);
    note.setProperty(ATTRIBUTE_PITCH_OCTAVE, octave, nullptr);
    note.setProperty(ATTRIBUTE_PITCH_STEP, step, nullptr);
    return note;
  };
  juce::ValueTree fiveProperties = NoteAt(0, 480);
  // Leaves five properties, one short of the six that a plain note has.
  fiveProperties.removeProperty(ATTRIBUTE_SYLLABIC, nullptr);
  juce::ValueTree numberLyric = NoteAt(0, 480);
  numberLyric.setProperty(ATTRIBUTE_LYRIC, 5, nullptr);
  juce::ValueTree doubleClock = NoteAt(0, 480);
  doubleClock.setProperty(ATTRIBUTE_CLOCK, 0.0, nullptr);
  juce::ValueTree extras = NoteAt(0, 480);
  extras.setProperty(ATTRIBUTE_PHONEME, "l,a", nullptr);
  extras.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, true, nullptr);

  struct Case {
    const char* name;
    juce::ValueTree note;
    bool valid;
  };
  // The note number is octave * 12 + step: 10 * 12 + 7 = 127 is the highest allowed, 128 is
  // refused, and octave -1 with step 11 gives -1. For octave 0x7fffffff the product doesn't fit an
  // int, so the octave has to be limited before it is multiplied.
  const Case cases[] = {
      {"middle C", NoteAt(0, 480), true},
      {"lowest note 0", withPitch(0, 0), true},
      {"highest note 127", withPitch(10, 7), true},
      {"note 128", withPitch(10, 8), false},
      {"negative octave", withPitch(-1, 11), false},
      {"negative step", withPitch(0, -1), false},
      {"octave overflowing the note number", withPitch(0x7fffffff, 0), false},
      {"zero duration", NoteAt(0, 0), false},
      {"ending at the latest clock", NoteAt(MAX_SONG_CLOCK - 480, 480), true},
      {"ending past the latest clock", NoteAt(MAX_SONG_CLOCK - 479, 480), false},
      {"ending past the largest int", NoteAt(1000, INT_MAX), false},
      {"five properties", fiveProperties, false},
      {"number lyric", numberLyric, false},
      {"double clock", doubleClock, false},
      {"phonemes and flags are allowed", extras, true},
      {"other element", Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}}), false},
  };
  NoteTrack track;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(track.IsValidEvent(c.note), c.valid);
  }
}

TEST(NoteTrack, NoteEndingPastTheLatestClockPushesNoNoteAlong) {
  NoteTrack track;
  SetNotes(track, {{0, 480}, {960, 480}});
  const juce::String before = track.events_.toXmlString();
  // 480 + INT_MAX - 100 overflows int. An end computed that way could turn negative and slip under
  // the limit, so this must be refused before the neighbours are moved.
  EXPECT_FALSE(track.AddEvent(NoteAt(480, INT_MAX - 100), nullptr));
  EXPECT_FALSE(track.ChangeEvents({0}, {NoteAt(480, INT_MAX - 100)}, nullptr));
  EXPECT_EQ(track.events_.toXmlString(), before);
}

TEST(NoteTrack, ANoteEndingPastTheLatestSongClockIsDescribed) {
  struct Case {
    const char* name;
    juce::ValueTree note;
    const char* problem;
  };
  // Ending exactly on the limit is fine. A start at 16776257 plus 960 gives 16777217, one too
  // many. In the last case the sum passes INT_MAX, and the message still shows the clock and
  // duration as stored.
  const Case cases[] = {
      {"ending at the latest song clock", NoteAt(MAX_SONG_CLOCK - 960, 960), ""},
      {"ending one tick past it", NoteAt(MAX_SONG_CLOCK - 959, 960),
       "Note at clock 16776257 lasting 960 ends past the latest clock 16777216"},
      {"lasting past it", NoteAt(3840, MAX_SONG_CLOCK),
       "Note at clock 3840 lasting 16777216 ends past the latest clock 16777216"},
      {"clock plus duration beyond INT_MAX", NoteAt(0x7fffff00, 0x7fffff00),
       "Note at clock 2147483392 lasting 2147483392 ends past the latest clock 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NoteTrack::DescribeClockProblem(c.note), juce::String(c.problem));
  }
}

TEST(NoteTrack, CreateNoteBuildsTheNoteInOrder) {
  // Clock -10 is raised to 0, and note number 61 splits into octave 5 and step 1, as 5 * 12 + 1 =
  // 61.
  const juce::ValueTree plain = NoteTrack::CreateNote(-10, 480, "ら", 61, 0, 0, false, false, false, false);
  // The flags are all off and leave no property behind, so just the six basic ones remain.
  ASSERT_EQ(plain.getNumProperties(), 6);
  const juce::Identifier order[] = {ATTRIBUTE_CLOCK, ATTRIBUTE_DURATION, ATTRIBUTE_PITCH_STEP,
                                    ATTRIBUTE_PITCH_OCTAVE, ATTRIBUTE_LYRIC, ATTRIBUTE_SYLLABIC};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(plain.getPropertyName(i), order[i]);
  EXPECT_EQ(static_cast<int>(plain[ATTRIBUTE_CLOCK]), 0);
  EXPECT_EQ(static_cast<int>(plain[ATTRIBUTE_PITCH_STEP]), 1);
  EXPECT_EQ(static_cast<int>(plain[ATTRIBUTE_PITCH_OCTAVE]), 5);
  EXPECT_EQ(plain[ATTRIBUTE_LYRIC].toString(), juce::String::fromUTF8("ら"));
  EXPECT_TRUE(plain[ATTRIBUTE_DURATION].isInt());

  struct Case {
    const char* name;
    unsigned long slur;
    unsigned long syllabic;
    bool flags;
    const char* lyric;
    std::vector<juce::Identifier> present;
  };
  // Slur 1 writes the start flag, 2 the stop flag and 0 neither. Syllabic 2 and 3, a syllable that
  // continues a word, put a hyphen before the lyric; 0 and 1 leave it as given.
  const Case cases[] = {
      {"begin", 1, 1, false, "la", {ATTRIBUTE_SLUR_START}},
      {"middle", 0, 2, false, "-la", {}},
      {"end", 2, 3, false, "-la", {ATTRIBUTE_SLUR_STOP}},
      {"every flag", 0, 0, true, "la", {ATTRIBUTE_ACCENT, ATTRIBUTE_STACCATO, ATTRIBUTE_BREATH, ATTRIBUTE_DOREMI}},
  };
  const juce::Identifier flags[] = {ATTRIBUTE_ACCENT,     ATTRIBUTE_STACCATO,  ATTRIBUTE_BREATH,
                                    ATTRIBUTE_SLUR_START, ATTRIBUTE_SLUR_STOP, ATTRIBUTE_DOREMI};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::ValueTree note =
        NoteTrack::CreateNote(0, 480, "la", 60, c.slur, c.syllabic, c.flags, c.flags, c.flags, c.flags);
    EXPECT_EQ(note[ATTRIBUTE_LYRIC].toString(), c.lyric);
    EXPECT_EQ(static_cast<int>(note[ATTRIBUTE_SYLLABIC]), static_cast<int>(c.syllabic));
    for (const juce::Identifier& flag : flags) {
      // A flag that is off must be absent, not stored as false, so presence is checked apart from
      // the value.
      const bool expected = std::find(c.present.begin(), c.present.end(), flag) != c.present.end();
      EXPECT_EQ(note.hasProperty(flag), expected) << flag.toString();
      if (expected) {
        EXPECT_TRUE(note[flag].isBool() && static_cast<bool>(note[flag]));
      }
    }
  }
}
