/*
 * Checks how the analyzer writes, strips and adds the bracketed pronunciations of lyrics in
 * MusicXML files. A score built in memory or a small document written to a temporary folder goes
 * through SingerAnalyzer, and FileLyrics reads the result back with MusicXmlReader and a
 * ScoreEventLog, so the tests compare lyrics as a reader would meet them. Tools must load its
 * language before an analyzer call. The failing calls are judged by what they leave on disk as
 * well as by their return value.
 */
#include "engine/score/dw_singer_analyzer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_file_stream.h"
#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_temporal_score.h"
#include "tests/engine/score/lyric_test_rows.h"
#include "tests/engine/score/score_notes.h"
#include "tests/engine/score/score_event_log.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// A MusicXML document of one part holding `measures`.
std::string Document(const std::string& measures) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
         "</part-list><part id=\"P1\">" +
         measures + "</part></score-partwise>\n";
}

// Lyrics of the notes of a MusicXML file, joined by blanks.
std::string FileLyrics(const std::string& path) {
  // A failed read is reported here but does not end the test, so the lyrics recorded up to that
  // point are still returned and compared. Rests are skipped, which is why the 960 rest between
  // two sung notes leaves no gap in the result.
  InputFile file(path, InputFile::TYPE_NONE);
  MusicXmlReader reader;
  EXPECT_TRUE(reader.ReadXml(file));
  ScoreEventLog log;
  log << reader;
  std::string text;
  for (const ScoreNote& note : log.notes) {
    if (!note.IsRest()) text += (text.empty() ? "" : " ") + note.GetLyric();
  }
  return text;
}

// Members are built in declaration order and destroyed in reverse, so the folder exists before the
// analyzer and outlives it. The load is checked with EXPECT_TRUE because a fatal assertion cannot
// be used in a constructor.
struct Tools {
  Tools() : analyzer(std::vector<LanguageRow>{SplitLyricRow()}) { EXPECT_TRUE(analyzer.Load("ja_JP", dir.Path().string(), "")); }
  dwtest::TempDir dir;
  SingerAnalyzer analyzer;
};

TEST(AnalyzerMusicXmlToolsTest, SaveModesRemoveAndAddPronunciations) {
  TemporalScore score;
  score.AddNote(SungQuarter("ka[k,o]"));
  score.AddNote(RestOf(960));
  score.AddNote(SungQuarter("s,a"));
  struct Case {
    size_t mode;
    const char* lyrics;
  };
  // The first lyric carries a pronunciation that differs from its text and the second has none,
  // which separates the modes: 1 strips brackets, 2 fills in only the missing one, 3 replaces k,o
  // by ka as well, and 0 and 4 leave both lyrics as they are.
  const Case cases[] = {{0, "ka[k,o] s,a"},       {1, "ka s,a"},       {2, "ka[k,o] s,a[s,a]"},
                        {3, "ka[ka] s,a[s,a]"},   {4, "ka[k,o] s,a"}};
  Tools tools;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = tools.dir.File("mode" + std::to_string(c.mode) + ".xml");
    ASSERT_TRUE(tools.analyzer.SaveScoreToMusicXML(score, path, 0, c.mode));
    EXPECT_EQ(FileLyrics(path), c.lyrics);
  }
  EXPECT_FALSE(tools.analyzer.SaveScoreToMusicXML(score, tools.dir.File("none/x.xml"), 0, 0));
  // A third argument of 4 makes the save fail, and it must fail without leaving a file behind.
  EXPECT_FALSE(tools.analyzer.SaveScoreToMusicXML(score, tools.dir.File("clef.xml"), 4, 0));
  EXPECT_FALSE(std::filesystem::exists(tools.dir.File("clef.xml")));
}

TEST(AnalyzerMusicXmlToolsTest, FilesAreRewrittenWithPronunciationsAddedOrRemoved) {
  Tools tools;
  // One division per quarter makes each duration of 2 a half note, which is 1 s at tempo 120.
  const std::string input = tools.dir.Write(
      "in.xml", Document("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>"
                         "<sound tempo=\"120\"/>"
                         "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
                         "<lyric><text>ka[k,o]</text></lyric></note>"
                         "<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration>"
                         "<lyric><text>s,a</text></lyric></note></measure>"));
  const std::string removed = tools.dir.File("removed.xml");
  ASSERT_TRUE(tools.analyzer.RemovePronunciationFromMusicXml(input, removed, 0));
  EXPECT_EQ(FileLyrics(removed), "ka s,a");
  const std::string again = tools.dir.File("again.xml");
  ASSERT_TRUE(tools.analyzer.RemovePronunciationFromMusicXml(removed, again, 0));
  // Removing from a file that has nothing left to remove must give the same bytes, not just the
  // same lyrics.
  EXPECT_EQ(dwtest::TempDir::ReadAll(again), dwtest::TempDir::ReadAll(removed));

  const std::string added = tools.dir.File("added.xml");
  ASSERT_TRUE(tools.analyzer.AddPronunciationToMusicXml(input, "", added, 0, false));
  EXPECT_EQ(FileLyrics(added), "ka[k,o] s,a[s,a]");
  // With true the existing k,o is replaced too. The call writes over the file of the previous one.
  ASSERT_TRUE(tools.analyzer.AddPronunciationToMusicXml(input, "", added, 0, true));
  EXPECT_EQ(FileLyrics(added), "ka[ka] s,a[s,a]");

  // At 120 the two half notes sing from 0 s to 1 s and from 1 s to 2 s; only the second is given.
  const std::string given = tools.dir.Write("given.lab", "10000000 20000000 t\n10000000 20000000 a\n");
  // Label times count 10000000 to the second. The first note has no entry and keeps k,o, while the
  // second takes t,a from the label instead of s,a from its own text.
  ASSERT_TRUE(tools.analyzer.AddPronunciationToMusicXml(input, given, added, 0, false));
  EXPECT_EQ(FileLyrics(added), "ka[k,o] s,a[t,a]");
}

TEST(AnalyzerMusicXmlToolsTest, FailuresLeaveNoOutput) {
  Tools tools;
  const std::string input = tools.dir.Write(
      "in.xml", Document("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>"
                         "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
                         "<lyric><text>ka</text></lyric></note></measure>"));
  const std::string output = tools.dir.File("out.xml");
  EXPECT_FALSE(tools.analyzer.AddPronunciationToMusicXml(tools.dir.File("missing.xml"), "", output, 0, false));
  EXPECT_FALSE(tools.analyzer.RemovePronunciationFromMusicXml(tools.dir.File("missing.xml"), output, 0));
  EXPECT_FALSE(tools.analyzer.AddPronunciationToMusicXml(input, tools.dir.File("missing.lab"), output, 0, false));
  // One check covers the three calls above, as they share the output path.
  EXPECT_FALSE(std::filesystem::exists(output));

  // A given note that ends elsewhere than its unit: the input, also named as output, stays whole.
  const std::string before = dwtest::TempDir::ReadAll(input);
  const std::string given = tools.dir.Write("given.lab", "0 10000000 k\n");
  // The label closes k at 1 s, inside a note of four quarters. Input and output are one path here,
  // so a write begun before the mismatch is found would destroy the source.
  EXPECT_FALSE(tools.analyzer.AddPronunciationToMusicXml(input, given, input, 0, false));
  EXPECT_EQ(dwtest::TempDir::ReadAll(input), before);
  const std::string broken = tools.dir.Write("broken.xml", "<score-partwise><part>");
  EXPECT_FALSE(tools.analyzer.RemovePronunciationFromMusicXml(broken, output, 0));
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace dwsinger2
