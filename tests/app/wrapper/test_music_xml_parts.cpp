/*
 * Checks how MusicXML is split into singable lines, one for each voice of each staff, and what
 * those lines sing: pitch and key after transposition, start clocks, names and ties. Most tests
 * build a small score as text, read it with ReadBytes and copy each part's score into a
 * ScoreItems, whose strings such as "note 960 50" are compared. Others read score files, with a
 * plain count by JUCE's XML reader as an independent check. Lengths are in clocks, 960 a quarter,
 * and C4 is 48.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/wrapper/music_xml_parts.h"
#include "tests/app/wrapper/score_items.h"

namespace {

// The key mark and notes of a one-part score of one measure in 4/4 at one division a quarter: `attributes` after
// the divisions, then the written notes.
std::vector<std::string> SoundingItems(const std::string& attributes, const std::string& pitches) {
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Horn</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><note><rest/><duration>4</duration></note></measure>"
      "<measure number=\"2\"><attributes><divisions>1</divisions><key><fifths>2</fifths></key>" +
      attributes + "</attributes>" + pitches + "</measure></part></score-partwise>";
  juce::MemoryBlock bytes(text.data(), text.size());
  std::vector<MusicXmlParts::Part> parts;
  EXPECT_EQ(MusicXmlParts::ReadBytes(bytes, parts), "");
  // EXPECT_EQ does not leave the function, so this keeps front() off an empty vector; the caller
  // then sees an empty list where it expected notes.
  if (parts.size() != 1) return {};
  dwtest::ScoreItems items;
  parts.front().score->CopyTo(items);
  std::vector<std::string> sung;
  for (const std::string& item : items.items) {
    // rfind with position 0 is a prefix test. Rests and other marks are dropped, so the expected
    // lists can be limited to the key and the pitches.
    if (item.rfind("key", 0) == 0 || item.rfind("note", 0) == 0) sung.push_back(item);
  }
  return sung;
}

std::string WrittenNote(const std::string& step, int alter, int octave) {
  // An alter of 0 is left out, as a natural note is usually written. Duration 1 is a quarter at
  // one division a quarter, hence the 960 in the expected items.
  return "<note><pitch><step>" + step + "</step>" + (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") +
         "<octave>" + std::to_string(octave) + "</octave></pitch><duration>1</duration></note>";
}

TEST(MusicXmlParts, ATransposingPartSoundsAtConcertPitch) {
  // Written D4 = 50 (the song's numbering, C4 = 48), F#4 = 54 and C5 = 60, then a quarter rest; key D major.
  const std::string written = WrittenNote("D", 0, 4) + WrittenNote("F", 1, 4) + WrittenNote("C", 0, 5) +
                              "<note><rest/><duration>1</duration></note>";
  struct Case {
    const char* name;
    std::string transpose;
    std::vector<std::string> sung;
  };
  // Notes move by chromatic + 12 x octave-change: the tenor's D4 gives 50 - 2 - 12 = 36. The key
  // moves by seven fifths a semitone, less whole twelves: for the alto 7 x -9 = -63, which is -3,
  // so two sharps become one flat. Without a diatonic value, -3 semitones give -21, which is +3,
  // and the key becomes 5. Octaves leave the key alone.
  const Case cases[] = {
      {"not transposing", "", {"key 2", "note 960 50", "note 960 54", "note 960 60"}},
      {"B-flat clarinet", "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>",
       {"key 0", "note 960 48", "note 960 52", "note 960 58"}},
      {"tenor saxophone, an octave below",
       "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic><octave-change>-1</octave-change></transpose>",
       {"key 0", "note 960 36", "note 960 40", "note 960 46"}},
      {"E-flat alto saxophone", "<transpose><diatonic>-5</diatonic><chromatic>-9</chromatic></transpose>",
       {"key -1", "note 960 41", "note 960 45", "note 960 51"}},
      {"chromatic only", "<transpose><chromatic>-3</chromatic></transpose>",
       {"key 5", "note 960 47", "note 960 51", "note 960 57"}},
      {"piccolo, written an octave low", "<transpose><chromatic>0</chromatic><octave-change>1</octave-change></transpose>",
       {"key 2", "note 960 62", "note 960 66", "note 960 72"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoundingItems(c.transpose, written), c.sung);
  }
}

// The notes of a line as "clock length note" (clocks at 960 a quarter, C4 = 48).
std::vector<std::string> SungNotes(const dwsinger2::DWScore& score) {
  dwtest::ScoreItems items;
  score.CopyTo(items);
  std::vector<std::string> notes;
  // The items hold lengths but no start times, so the clock is rebuilt by adding up notes and
  // rests in order. That works because a line sings one note at a time.
  unsigned long clock = 0;
  for (const std::string& item : items.items) {
    std::istringstream in(item);
    std::string kind;
    unsigned long length = 0;
    unsigned long note = 0;
    in >> kind >> length >> note;
    if (kind == "note") {
      notes.push_back(std::to_string(clock) + " " + std::to_string(length) + " " + std::to_string(note));
    }
    // A key mark such as "key 2" also puts its number into length, so the kind has to be checked
    // before the clock moves.
    if (kind == "note" || kind == "rest") clock += length;
  }
  return notes;
}

TEST(MusicXmlParts, EachVoiceOfEachStaffIsALineOfItsOwnAtTheTimesThePartGives) {
  struct Line {
    const char* name;
    std::vector<std::string> notes;
  };
  struct Case {
    const char* file;
    std::vector<Line> lines;
  };
  // The first line bears the bare part name; the others add their voice or staff. In the piano
  // score the lead-in bar ends at 3840 and bar 1 begins at 7680, so a pickup of 1920 starts at
  // 5760. In 3/4 the lead-in bar takes 2880, where the first note of the choir stands.
  const Case cases[] = {
      // Two staves and a second voice, written in turn with <backup> and <forward>; chords sing their top note
      // with the lyric of their first; the two-beat pickup ends where bar 1 begins, a bar after the lead-in bar.
      {"piano_pickup_two_staves",
       {{"Piano", {"5760 960 55", "6720 960 60", "7680 1920 62", "9600 960 64", "10560 960 65", "11520 3840 60"}},
        {"Piano (voice 2)", {"9600 1920 57"}},
        {"Piano (staff 2)", {"5760 1920 36", "7680 3840 43", "11520 1920 36", "13440 1920 52"}}}},
      // A second voice that enters on beat 2 after a <forward>, and a first voice that ends in one; 3/4.
      {"choir_second_voice",
       {{"Women", {"2880 960 64", "3840 960 62", "4800 960 60", "5760 1920 60"}},
        {"Women (voice 2)", {"3840 960 59", "4800 960 57", "5760 2880 57"}}}},
      // The B-flat trumpet's written E-flat and B-flat sound as D-flat and A-flat.
      {"trumpet_tie_across_voices",
       {{"Trumpet in B\xe2\x99\xad", {"3840 3840 49", "7680 3840 56"}},
        {"Trumpet in B\xe2\x99\xad (voice 2)", {"3840 3840 56"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<MusicXmlParts::Part> parts;
    ASSERT_EQ(MusicXmlParts::Read(juce::String(DW_TEST_DATA_DIR "/musicxml/") + c.file + ".musicxml", parts), "");
    std::vector<std::string> names;
    std::vector<std::string> expected;
    for (const MusicXmlParts::Part& part : parts) names.push_back(part.name.toStdString());
    for (const Line& line : c.lines) expected.push_back(line.name);
    EXPECT_EQ(names, expected);
    // The name check above does not stop the test, so the loop ends with the shorter of the two
    // lists.
    for (std::size_t i = 0; i < parts.size() && i < c.lines.size(); ++i) {
      EXPECT_EQ(SungNotes(*parts[i].score), c.lines[i].notes) << c.lines[i].name;
    }
  }
}

TEST(MusicXmlParts, AVoiceNumberThatEachStaffWritesIsALineForEachStaff) {
  // Some programs number the voices of each staff from 1; a voice that crosses staves keeps its number.
  const std::string text =
      "<score-partwise><part-list><score-part id=\"P1\"><part-name>Organ</part-name></score-part></part-list>"
      "<part id=\"P1\"><measure><attributes><divisions>1</divisions><staves>2</staves></attributes><note><rest/>"
      "<duration>4</duration><voice>1</voice><staff>1</staff></note><backup><duration>4</duration></backup><note>"
      "<rest/><duration>4</duration><voice>1</voice><staff>2</staff></note></measure><measure><note><pitch><step>E"
      "</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><staff>1</staff></note><backup>"
      "<duration>4</duration></backup><note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration>"
      "<voice>1</voice><staff>2</staff></note><note><pitch><step>G</step><octave>3</octave></pitch><duration>2"
      "</duration><voice>1</voice><staff>2</staff></note></measure></part></score-partwise>";
  // Both staves write voice 1, and each backup of four divisions returns to the start of the bar.
  // So the whole note E4 (52) and the half note C3 (36) both start at 3840, after the bar of rest,
  // and G3 (43) follows at 3840 + 1920 = 5760.
  std::vector<MusicXmlParts::Part> parts;
  ASSERT_EQ(MusicXmlParts::ReadBytes(juce::MemoryBlock(text.data(), text.size()), parts), "");
  std::vector<std::string> names;
  for (const MusicXmlParts::Part& part : parts) names.push_back(part.name.toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"Organ", "Organ (staff 2)"}));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(SungNotes(*parts[0].score), (std::vector<std::string>{"3840 3840 52"}));
  EXPECT_EQ(SungNotes(*parts[1].score), (std::vector<std::string>{"3840 1920 36", "5760 1920 43"}));
}

TEST(MusicXmlParts, APartNameThatIsNoCleanUtf8IsShownWithReplacementCharacters) {
  struct Case {
    const char* name;
    std::string part;  // the score-part and the part
    const char* shown;
  };
  // Each byte that belongs to no complete character becomes its own U+FFFD: two stray bytes give
  // two, and so does a flat sign cut after two of its three bytes. The first case has no part
  // list, so the part's id is shown in place of a name.
  const Case cases[] = {
      {"a stray byte in the id (ids read lower-cased)", "<part id=\"P\xa7\xcd\">", "p\xef\xbf\xbd\xef\xbf\xbd"},
      {"a name cut inside a character",
       "<part-list><score-part id=\"P1\"><part-name>Horn \xe2\x99</part-name></score-part></part-list>"
       "<part id=\"P1\">",
       "Horn \xef\xbf\xbd\xef\xbf\xbd"},
      {"a clean name", "<part-list><score-part id=\"P1\"><part-name>Horn in E\xe2\x99\xad</part-name>"
                       "</score-part></part-list><part id=\"P1\">",
       "Horn in E\xe2\x99\xad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "<score-partwise>" + c.part +
                             "<measure><attributes><divisions>1</divisions></attributes><note><pitch><step>C</step>"
                             "<octave>4</octave></pitch><duration>4</duration></note></measure></part>"
                             "</score-partwise>";
    std::vector<MusicXmlParts::Part> parts;
    ASSERT_EQ(MusicXmlParts::ReadBytes(juce::MemoryBlock(text.data(), text.size()), parts), "");
    ASSERT_EQ(parts.size(), 1u);
    // The explicit UTF-8 pointer matters: juce::String built from a plain char pointer expects
    // ASCII and would not decode the flat sign or U+FFFD.
    EXPECT_EQ(parts.front().name, juce::String(juce::CharPointer_UTF8(c.shown)));
  }
}

// The notes a singer of some line sings, counted by JUCE's own XML reader: every pitched note that is neither a chord
// tone nor a grace note.
int SingableNotes(const juce::File& file) {
  const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(file);
  // A count of sung notes is never negative, so a file that cannot be read fails the comparison
  // instead of matching an empty result.
  if (root == nullptr) return -1;
  int count = 0;
  for (const juce::XmlElement* part : root->getChildWithTagNameIterator("part")) {
    for (const juce::XmlElement* measure : part->getChildWithTagNameIterator("measure")) {
      for (const juce::XmlElement* note : measure->getChildWithTagNameIterator("note")) {
        // A chord counts once: its first note has no chord element and the further ones do. The
        // line may sing another note of that chord, but the number stays the same.
        if (note->getChildByName("pitch") != nullptr && note->getChildByName("chord") == nullptr &&
            note->getChildByName("grace") == nullptr) {
          ++count;
        }
      }
    }
  }
  return count;
}

TEST(MusicXmlParts, TheLinesOfExportedDemoScoresTogetherSingEveryNote) {
  // Reunion is a piano score of two staves with chords and up to four voices a staff.
  for (const char* name : {"Fugue_1", "Reunion", "Unclaimed_Gift", "Brassed_Up"}) {
    SCOPED_TRACE(name);
    const juce::File file(juce::String(DW_LOADER_SONGS) + "/" + name + ".musicxml");
    std::vector<MusicXmlParts::Part> parts;
    ASSERT_EQ(MusicXmlParts::Read(file.getFullPathName(), parts), "");
    std::size_t sung = 0;
    // Adding up over all lines catches a note lost between voices and staves, or one sung twice,
    // without saying which line should hold it.
    for (const MusicXmlParts::Part& part : parts) sung += SungNotes(*part.score).size();
    EXPECT_EQ(static_cast<int>(sung), SingableNotes(file));
  }
}

// The notes of a song with their ties: "note length note tie" (tie 0 none, 1 start, 2 stop).
class TiedNotes : public dwtest::ScoreItems {
 public:
  // Replaces the inherited recording of notes so that the sixth argument, the tie, is kept. Other
  // items still go through the base class into the same list, which is why the caller filters it.
  unsigned long AddNote(unsigned long length, const std::string&, unsigned long noteNumber, bool, bool,
                        unsigned long tie, unsigned long, unsigned long, bool, unsigned long) override {
    items.push_back("note " + std::to_string(length) + " " + std::to_string(noteNumber) + " " + std::to_string(tie));
    return 0;
  }
};

TEST(MusicXmlParts, EveryTieTheStandardWritesLoadsAndTiesOnlyNotesOfOnePitch) {
  // Builds a note in octave 4 whose length in quarters is also its duration, as the scores here
  // use one division a quarter. The notations element is written even when there are no ties to
  // put in it.
  const auto note = [](const char* step, int quarters, const std::string& ties) {
    return "<note><pitch><step>" + std::string(step) + "</step><octave>4</octave></pitch><duration>" +
           std::to_string(quarters) + "</duration><voice>1</voice><notations>" + ties + "</notations></note>";
  };
  const std::string rest = "<note><rest/><duration>1</duration><voice>1</voice></note>";
  struct Case {
    const char* name;
    std::string notes;  // of a bar of 4/4 at one division a quarter
    std::vector<std::string> sung;
  };
  // In the chain the first note carries 1 and the last 2, while the continuing one between them
  // carries 0. A tie with nothing to join is dropped at both ends: let-ring has no second note, C
  // to D changes pitch, and a rest breaks the link, so those notes carry 0.
  const Case cases[] = {
      {"a tied chain", note("C", 1, "<tied type=\"start\"/>") + note("C", 1, "<tied type=\"continue\"/>") +
                           note("C", 2, "<tied type=\"stop\"/>"),
       {"note 960 48 1", "note 960 48 0", "note 1920 48 2"}},
      {"let ring", note("C", 2, "<tied type=\"let-ring\"/>") + note("C", 2, ""), {"note 1920 48 0", "note 1920 48 0"}},
      {"to another pitch", note("C", 2, "<tied type=\"start\"/>") + note("D", 2, "<tied type=\"stop\"/>"),
       {"note 1920 48 0", "note 1920 50 0"}},
      {"over a rest", note("C", 1, "<tied type=\"start\"/>") + rest + note("C", 2, "<tied type=\"stop\"/>"),
       {"note 960 48 0", "note 1920 48 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        "<score-partwise><part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes><note><rest/>"
        "<duration>4</duration></note></measure><measure>" + c.notes + "</measure></part></score-partwise>";
    std::vector<MusicXmlParts::Part> parts;
    ASSERT_EQ(MusicXmlParts::ReadBytes(juce::MemoryBlock(text.data(), text.size()), parts), "");
    TiedNotes items;
    parts.front().score->CopyTo(items);
    std::vector<std::string> sung;
    for (const std::string& item : items.items) {
      // Rests are filtered out, so the case over a rest lists two notes although three elements
      // were written.
      if (item.rfind("note", 0) == 0) sung.push_back(item);
    }
    EXPECT_EQ(sung, c.sung);
  }
}

}  // namespace
