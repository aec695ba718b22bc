/*
 * Tests SingerScore as the way in and out of MusicXML: loading from bytes, paths and streams, and
 * saving to the same three. Loaded events are poured into a ScoreEventLog and compared as text,
 * either directly through Events or through Comparable where a saved score is read back. Input
 * that cannot be read or parsed comes back as a status code, while a conversion error is thrown.
 * Notes also pass a doctor on their way through the score, which can change what was added. Fake
 * streams, a file size limit and temporary folders supply the failures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_singer_score.h"
#include "tests/engine/score/printed.h"
#include "tests/engine/score/score_event_log.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// The literals are joined at compile time, so DW_TEST_DATA_DIR has to be defined by the build as a
// string literal. The closing slash lets tests append a bare file name.
const std::string DATA_DIR = DW_TEST_DATA_DIR "/musicxml/";

// Two measures of 2/4 with two divisions per quarter, so four units fill a measure: 2 + 2 for the
// tied E notes, then 3 + 1 for the G sharp and the rest. The slur starts on the first note and
// ends in the second measure, across the tie.
const char* const SMALL_SCORE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
    "</part-list><part id=\"P1\">"
    "<measure number=\"1\"><attributes><divisions>2</divisions><time><beats>2</beats><beat-type>4</beat-type>"
    "</time></attributes><sound tempo=\"100\"/>"
    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration><tie type=\"start\"/>"
    "<notations><slur type=\"start\" number=\"1\"/></notations>"
    "<lyric><syllabic>begin</syllabic><text>Hel</text></lyric></note>"
    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration><tie type=\"stop\"/></note>"
    "</measure>"
    "<measure number=\"2\"><note><pitch><step>G</step><alter>1</alter><octave>4</octave></pitch>"
    "<duration>3</duration><notations><slur type=\"stop\" number=\"1\"/></notations>"
    "<lyric><syllabic>end</syllabic><text>lo</text></lyric></note>"
    "<note><rest/><duration>1</duration></note></measure>"
    "</part></score-partwise>\n";

std::vector<unsigned char> ToVector(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::string> Events(const SingerScore& score) {
  ScoreEventLog log;
  log << score;
  return log.events;
}

// Every event as text; notes without their slur numbers (written scores keep only phrase flags)
// but with their syllabic and marks.
std::vector<std::string> Comparable(const SingerScore& score) {
  ScoreEventLog log;
  log << score;
  std::vector<std::string> events;
  std::size_t note = 0;
  // The log keeps notes twice, as text in events and as objects in notes. The counter pairs them,
  // which holds only while each event starting with "note " has its object at the same rank in
  // notes.
  for (const std::string& event : log.events) {
    if (event.rfind("note ", 0) != 0) {
      events.push_back(event);
      continue;
    }
    const ScoreNote& n = log.notes[note++];
    events.push_back("note " + Printed(n) + " " + n.GetSyllabic().Get() + (n.HasBreathToNext() ? " breath" : "") +
                     (n.HasAccent() ? " accent" : "") + (n.HasStaccato() ? " staccato" : ""));
  }
  return events;
}

// The shell's command -v exits with 0 when the tool is found, and its output is discarded.
bool HasXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

TEST(SingerScore, EmptyOrUnreadableInputIsAnIoErrorAndRecordsNothing) {
  const dwtest::TempDir dir;
  SingerScore score;
  EXPECT_EQ(score.LoadFromMusicXML(std::vector<unsigned char>()), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(score.LoadFromMusicXML(dir.File("absent.musicxml")), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(score.LoadFromMusicXML(ToVector("<score-partwise><part>")), StatusCode::CODE_IO_ERROR);
  // A null pointer is refused even though the length claims five bytes.
  EXPECT_EQ(score.LoadFromMusicXML(nullptr, 5), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(score.LoadFromMusicXML(dir.Write("empty.musicxml", "")), StatusCode::CODE_IO_ERROR);
  EXPECT_TRUE(Events(score).empty());
}

TEST(SingerScore, LoadingTwiceAppendsTheSameEventsAgain) {
  SingerScore score;
  ASSERT_EQ(score.LoadFromMusicXML(ToVector(SMALL_SCORE)), StatusCode::CODE_SUCCESS);
  const std::vector<std::string> once = Events(score);
  ASSERT_EQ(once.size(), 7u);  // encoding, beat, tempo and four notes
  dwtest::ScriptedInputStream in(SMALL_SCORE);
  // Reads of at most five bytes force the loader to go on until the stream ends, where one large
  // read would hide a short-read mistake.
  in.MaxPerRead(5);
  ASSERT_EQ(score.LoadFromMusicXMLStream(in), StatusCode::CODE_SUCCESS);
  std::vector<std::string> twice = once;
  // The second load repeats the encoding, beat and tempo as well as the notes, so 7 events become
  // 14. Clearing the doctor is what empties the score between loads.
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Events(score), twice);

  score.GetDoctor().Clear();
  EXPECT_TRUE(Events(score).empty());
}

// The second note differs from the first in pitch, so the tie started on the first has nothing to
// continue into and is dropped by the time the score is replayed.
TEST(SingerScore, NotesPassThroughTheDoctor) {
  SingerScore score;
  ScoreNote tied;
  tied.SetRest(false);
  tied.SetDuration(960);
  tied.SetTieStart(true);
  ScoreNote other = tied;
  other.SetTieStart(false);
  other.SetPitch(ScorePitch(2, 4, 0));
  score.AddNote(tied);
  score.AddNote(other);
  ScoreEventLog log;
  log << score;
  ASSERT_EQ(log.notes.size(), 2u);
  EXPECT_FALSE(log.notes[0].IsTieStart());  // not continued at the same pitch
}

TEST(SingerScore, ConversionErrorsPassThroughAndKeepWhatWasRecorded) {
  SingerScore score;
  // The XML is well formed but has another root element, so this is a conversion error and not an
  // I/O status. The encoding was recorded before the throw and stays.
  EXPECT_THROW(score.LoadFromMusicXML(ToVector("<?xml version='1.0' encoding='UTF-8'?><score-timewise/>")),
               std::runtime_error);
  EXPECT_EQ(Events(score), std::vector<std::string>{"encoding utf-8"});
}

TEST(SingerScore, SavesIntoBytesStreamsAndFiles) {
  SingerScore score;
  ASSERT_EQ(score.LoadFromMusicXML(ToVector(SMALL_SCORE)), StatusCode::CODE_SUCCESS);

  // The buffer starts out larger than the saved score and full of other bytes, so a save that
  // appended, or left an old tail, would differ from the stream output.
  std::vector<unsigned char> bytes(100000, 'x');
  ASSERT_EQ(score.SaveToMusicXML(bytes), StatusCode::CODE_SUCCESS);
  dwtest::ScriptedOutputStream out;
  ASSERT_EQ(score.SaveToMusicXMLStream(out), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), out.Written());

  const dwtest::TempDir dir;
  const std::string path = dir.File("saved.musicxml");
  ASSERT_EQ(score.SaveToMusicXML(path), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(dwtest::TempDir::ReadAll(path), out.Written());
  EXPECT_EQ(score.SaveToMusicXML(dir.File("no/such/folder.musicxml")), StatusCode::CODE_IO_ERROR);

  SingerScore loaded;
  ASSERT_EQ(loaded.LoadFromMusicXML(path), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(Comparable(loaded), Comparable(score));
}

TEST(SingerScore, SaveOntoAFullDiskKeepsTheEarlierFile) {
  SingerScore score;
  ASSERT_EQ(score.LoadFromMusicXML(ToVector(SMALL_SCORE)), StatusCode::CODE_SUCCESS);
  const dwtest::TempDir dir;
  const std::string path = dir.Write("saved.musicxml", "earlier");
  {
    // The limit holds for this block only, so it is lifted before the folder is inspected. 100
    // bytes are too few for the score, which makes the save fail partway. Where no limit can be
    // set the save would succeed, hence the skip.
    const dwtest::FileSizeLimit limit(100);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    EXPECT_EQ(score.SaveToMusicXML(path), StatusCode::CODE_IO_ERROR);
  }
  EXPECT_EQ(dwtest::TempDir::ReadAll(path), "earlier");
  // A single entry means the failed save left no partial file beside the earlier one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(SingerScore, SaveFailsWhenTheStreamTakesFewerBytes) {
  SingerScore score;
  ASSERT_EQ(score.LoadFromMusicXML(ToVector(SMALL_SCORE)), StatusCode::CODE_SUCCESS);
  dwtest::ScriptedOutputStream out;
  out.AcceptTotal(300);
  EXPECT_EQ(score.SaveToMusicXMLStream(out), StatusCode::CODE_IO_ERROR);
  // Unlike a file, a stream cannot be rolled back: the 300 bytes it accepted stay written although
  // the save reports an error.
  EXPECT_EQ(out.Written().size(), 300u);
}

TEST(SingerScore, ReadsFilesWrittenByANotationProgram) {
  struct Case {
    const char* file;
    std::size_t notes;
    std::vector<std::string> marks;
  };
  // Keys are logged with the fifths wrapped into 0 to 11 next to the number given: -1 becomes 11
  // and -3 becomes 9. Notes are only counted here, and the remaining events must match in order.
  const Case cases[] = {
      {"evening_song_duet.musicxml",
       17,
       {"encoding utf-8", "key mode:major, fifths:11 given -1", "beat 4/4", "tempo 84", "dynamics mp",
        "crescendo start", "crescendo stop", "dynamics p1", "key mode:major, fifths:11 given -1", "beat 4/4"}},
      {"spring_brook_utf16.musicxml",
       9,
       {"encoding utf-16", "key mode:major, fifths:2 given 2", "beat 3/4", "tempo 80", "dynamics mf",
        "diminuendo start", "diminuendo stop", "beat 2/4"}},
      {"two_verse_chorale.musicxml",
       9,
       {"encoding utf-8", "key mode:minor, fifths:9 given -3", "beat 4/4", "tempo 66", "dynamics p2",
        "crescendo start", "crescendo stop", "diminuendo start", "diminuendo stop", "crescendo start",
        "crescendo stop", "key mode:major, fifths:0 given 0", "dynamics f1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SingerScore score;
    ASSERT_EQ(score.LoadFromMusicXML(DATA_DIR + c.file), StatusCode::CODE_SUCCESS);
    ScoreEventLog log;
    log << score;
    EXPECT_EQ(log.notes.size(), c.notes);
    std::vector<std::string> marks;
    for (const std::string& event : log.events) {
      if (event.rfind("note", 0) != 0) marks.push_back(event);
    }
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(SingerScore, ReadsLyricsLanguagesAndMarksOfTheUtf16File) {
  SingerScore score;
  ASSERT_EQ(score.LoadFromMusicXML(DATA_DIR + "spring_brook_utf16.musicxml"), StatusCode::CODE_SUCCESS);
  ScoreEventLog log;
  log << score;
  // Guards the indexing below, which would otherwise run past the end of a short list.
  ASSERT_GE(log.notes.size(), 7u);
  EXPECT_EQ(log.notes[0].GetLyric(), "\xE3\x81\xAF");  // the pickup, stretched to a full 3/4 measure
  // A quarter lasts 960, so a full 3/4 measure is 3 * 960 = 2880, and an eighth of a triplet is
  // 960 / 3 = 320. The lyric is compared as UTF-8 bytes although the file is UTF-16.
  EXPECT_EQ(log.notes[0].GetDuration(), 2880u);
  EXPECT_EQ(log.notes[0].GetLanguage(), AnalysisLanguage::JAPANESE);
  EXPECT_EQ(log.notes[1].GetPitch(), ScorePitch("F", 4, 1));  // the grace note before it is dropped
  EXPECT_EQ(log.notes[1].GetSyllabic(), ScoreSyllabic::END);
  EXPECT_EQ(log.notes[2].GetDuration(), 320u);  // triplet eighth
  EXPECT_TRUE(log.notes[2].IsSlurStart());
  EXPECT_TRUE(log.notes[4].IsSlurStop());
  EXPECT_TRUE(log.notes[5].HasBreathToNext());  // up-bow
}

TEST(SingerScore, SavedScoresReadBackToTheSameEvents) {
  const bool xmllint = HasXmllint();
  const dwtest::TempDir dir;
  for (const char* file :
       {"evening_song_duet.musicxml", "spring_brook_utf16.musicxml", "two_verse_chorale.musicxml"}) {
    SCOPED_TRACE(file);
    SingerScore original;
    ASSERT_EQ(original.LoadFromMusicXML(DATA_DIR + file), StatusCode::CODE_SUCCESS);
    const std::string saved = dir.File(std::string("saved_") + file);
    ASSERT_EQ(original.SaveToMusicXML(saved), StatusCode::CODE_SUCCESS);
    SingerScore copy;
    ASSERT_EQ(copy.LoadFromMusicXML(saved), StatusCode::CODE_SUCCESS);
    std::vector<std::string> expected = Comparable(original);
    // The encoding is the first event of a loaded score, so index 0 is the one entry that may
    // differ after saving. For the two UTF-8 sources the assignment changes nothing.
    expected[0] = "encoding utf-8";  // a UTF-16 source is saved as UTF-8
    EXPECT_EQ(Comparable(copy), expected);
    if (xmllint) {
      // The option --nonet keeps xmllint from fetching anything over the network, and the quotes
      // keep the path one shell argument.
      EXPECT_EQ(std::system(("xmllint --noout --nonet '" + saved + "'").c_str()), 0);
    }
  }
  // The skip comes last, so the round trips above have been compared even where the tool is
  // absent.
  if (!xmllint) GTEST_SKIP() << "xmllint is not installed; saved files were not checked by it";
}

}  // namespace
}  // namespace dwsinger2
