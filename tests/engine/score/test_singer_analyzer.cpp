/*
 * Runs the whole path from score to labels: an analyser is loaded with converters and a
 * configuration, takes in a score, and writes its result into an analysed score, a label object or
 * a list of text lines. Most tests use a small test converter whose lyrics already spell phonemes;
 * the last ones use the Japanese converter with the shipped data files. Load() has to succeed
 * before Analyze() can be expected to work, and both report failure by returning false. The
 * helpers build scores and options so that each test shows only what it varies.
 */
#include "engine/score/dw_singer_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_file_stream.h"
#include "engine/score/dw_singer_score.h"
#include "engine/score/dw_temporal_score.h"
#include "tests/engine/score/lyric_test_rows.h"
#include "tests/engine/score/score_notes.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// Both directories come from macros that the build has to define: the data shipped with the engine
// and the expected results of the tests.
const std::string SHIPPED_DATA = DW_DATA_DIR;
const std::string TEST_DATA = DW_TEST_DATA_DIR;
constexpr unsigned long QUARTER = 960;

ScoreNote Sung(const std::string& lyric, AnalysisLanguage language = AnalysisLanguage::JAPANESE) {
  ScoreNote note = SungQuarter(lyric);
  note.SetLanguage(language);
  return note;
}

// A score of the notes at `tempo`.
struct Score {
  explicit Score(const std::vector<ScoreNote>& notes, double tempo = 120.0) {
    // The tempo goes in first so that it applies from the first note on.
    events.AddTempoMark(tempo);
    for (const ScoreNote& note : notes) events.AddNote(note);
  }
  TemporalScore events;
};

// An analyser with the test converter, configured by `configuration` (key = value lines).
struct Analyzer {
  explicit Analyzer(const std::string& info = "", const std::string& configuration = "")
      : analyzer(std::vector<LanguageRow>{SplitLyricRow(info)}) {
    // With no configuration text the path stays empty, which Load() accepts as having no
    // configuration file. The result is kept in `loaded` and not checked here, because some tests
    // want the load to fail.
    const std::string path = configuration.empty() ? "" : dir.Write("engine.conf", configuration);
    loaded = analyzer.Load("ja_JP", dir.Path().string(), path);
  }
  // Declared before the analyser, so the directory with its files is removed only after the
  // analyser is gone.
  dwtest::TempDir dir;
  SingerAnalyzer analyzer;
  bool loaded = false;
};

ScoreLabelMaker::LabelOutputOptions Options(int time_output = 2, bool monophone = false) {
  // Time output 2 puts times on the lines and 0 leaves them out; monophone lines carry the bare
  // phoneme name instead of the full context.
  ScoreLabelMaker::LabelOutputOptions options;
  options.monophone_ = monophone;
  options.overwrite_enable_flag_ = OVERWRITE_ENABLE;
  options.time_output_ = time_output;
  return options;
}

// A sink for the text form of the labels; it keeps the lines in the order the analyser adds them.
class Lines : public LabelStrings {
 public:
  void Add(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

std::vector<std::string> Phonemes(const SingerAnalyzer& analyzer, const IScoreWriter& score, bool keep_rests_whole,
                                  bool remove_pronunciations) {
  SingerAnalyzedScore analyzed;
  EXPECT_TRUE(analyzer.Analyze(score, analyzed, Options(), keep_rests_whole, remove_pronunciations));
  std::vector<std::string> names;
  // The false asks for bare names, without the "#" flags on the vowels.
  analyzed.GetPhonemeSequence(names, false);
  return names;
}

TEST(SingerAnalyzerTest, ScoreWithoutNotesGivesEmptySequences) {
  Analyzer a;
  ASSERT_TRUE(a.loaded);
  SingerAnalyzedScore analyzed;
  // The three lists start filled, so finding them empty shows that the getters replace the old
  // content and do not append to it.
  std::vector<std::string> names = {"old"};
  std::vector<AnalysisLanguage> languages = {AnalysisLanguage::ENGLISH};
  std::vector<size_t> boundaries = {7};
  EXPECT_TRUE(a.analyzer.Analyze(TemporalScore(), analyzed, Options(), false, false));
  analyzed.GetPhonemeSequence(names, true);
  analyzed.GetLanguageSequence(languages);
  analyzed.GetNoteBoundarySequence(boundaries);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(languages.empty());
  EXPECT_TRUE(boundaries.empty());
  EXPECT_TRUE(analyzed.GetFlagStrings().empty());
}

TEST(SingerAnalyzerTest, AnalysedScoreGivesNamesLanguagesBoundariesAndFlags) {
  Analyzer a("12");
  const Score score({Sung("k,a|N"), Sung("o")});
  SingerAnalyzedScore analyzed;
  ASSERT_TRUE(a.analyzer.Analyze(score.events, analyzed, Options(), false, false));
  std::vector<std::string> names;
  analyzed.GetPhonemeSequence(names, false);
  // The analyser adds a pause before and after the sung notes, which is why two notes with four
  // phonemes give six entries in each sequence.
  EXPECT_EQ(Joined(names), "pau k a N o pau");
  analyzed.GetPhonemeSequence(names, true);
  EXPECT_EQ(Joined(names), "pau k a#2 N o#2 pau");
  std::vector<AnalysisLanguage> languages;
  analyzed.GetLanguageSequence(languages);
  ASSERT_EQ(languages.size(), 6u);
  // The added pause belongs to no sung note and so has no language.
  EXPECT_EQ(languages[0], AnalysisLanguage::UNKNOWN);
  EXPECT_EQ(languages[1], AnalysisLanguage::JAPANESE);
  std::vector<size_t> boundaries;
  analyzed.GetNoteBoundarySequence(boundaries);
  // The values mark the place in the note: 1 for its first phoneme, 2 for its last, 0 for one in
  // between. In "k,a|N" that gives 1, 0, 2. The o is first and last at once, 1 + 2 = 3, and so is
  // each pause.
  EXPECT_EQ(boundaries, (std::vector<size_t>{3, 1, 0, 2, 3, 3}));
}

TEST(SingerAnalyzerTest, VowelInformationIsReadAsTheFlagNumber) {
  struct Case {
    const char* info;
    const char* flag;
  };
  // A minus sign is accepted and the number wraps around as unsigned 64-bit: -5 becomes 2^64 - 5 =
  // 18446744073709551611. Text after the digits is ignored, and empty information counts as 0.
  const Case cases[] = {{"12", "#2"}, {"7", "#7"}, {"", "#0"}, {"-5x", "#18446744073709551611"}, {"x9", "#9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    Analyzer a(c.info);
    SingerAnalyzedScore analyzed;
    ASSERT_TRUE(a.analyzer.Analyze(Score({Sung("k,a")}).events, analyzed, Options(), false, false));
    // One entry for each of pau, k, a, pau; only the vowel has a flag, and the others hold an
    // empty string.
    EXPECT_EQ(analyzed.GetFlagStrings(), (std::vector<std::string>{"", "", c.flag, ""}));
  }
}

TEST(SingerAnalyzerTest, VowelWithoutAnsweringConverterStopsTheFlags) {
  Analyzer a("3");
  SingerAnalyzedScore analyzed;
  const Score score({Sung("a", AnalysisLanguage::UNKNOWN), Sung("i")});
  // The first vowel has no known language, so no converter can supply its flag. Flagging ends
  // there, and the i stays without one although its language is Japanese. The four labels are
  // already made and remain, so a false result does not always mean an empty score.
  EXPECT_FALSE(a.analyzer.Analyze(score.events, analyzed, Options(), false, false));
  EXPECT_EQ(analyzed.label_.GetNumPhonemes(), 4u);
  EXPECT_EQ(analyzed.GetFlagStrings(), (std::vector<std::string>{"", "", "", ""}));
}

TEST(SingerAnalyzerTest, TextLinesCarryTimesInHundredNanoseconds) {
  Analyzer a;
  // At 160 a measure of 4/4 lasts 1.5 s.
  const Score score({Sung("k,a")}, 160.0);
  Lines mono;
  ASSERT_TRUE(a.analyzer.Analyze(score.events, mono, Options(2, true), false, false));
  // A quarter at 160 lasts 0.375 s. The leading pause fills one measure up to 15000000, the note
  // ends at 18750000, and the last pause fills the second measure up to 30000000. The -1 marks the
  // border between k and a, whose time the score does not tell.
  EXPECT_EQ(mono.lines, (std::vector<std::string>{"0 15000000 pau", "15000000 -1 k", "-1 18750000 a",
                                                  "18750000 30000000 pau"}));
  Lines untimed;
  ASSERT_TRUE(a.analyzer.Analyze(score.events, untimed, Options(0, true), false, false));
  EXPECT_EQ(Joined(untimed.lines), "pau k a pau");
  Lines full;
  ASSERT_TRUE(a.analyzer.Analyze(score.events, full, Options(0), false, false));
  ASSERT_EQ(full.lines.size(), 4u);
  // The full line begins with the type c and then the neighbours of k: xx where no phoneme exists
  // two places back, pau before it and a after it.
  EXPECT_EQ(full.lines[1].substr(0, 13), "c@xx^pau-k+a=");
  AnalyzedLabel label;
  ASSERT_TRUE(a.analyzer.Analyze(score.events, label, Options(0), false, false));
  EXPECT_EQ(label.GetContext(1).GetSize(), 118u);
}

TEST(SingerAnalyzerTest, FlagsChooseRestCuttingAndWrittenPronunciations) {
  Analyzer a;
  // Eight quarters are two measures of 4/4. Cutting turns this rest into sil and pau, while
  // keeping it whole gives a single pau. The score's own rest takes the place of the leading pause
  // in both cases.
  const Score rests({RestOf(8 * QUARTER), Sung("a")});
  EXPECT_EQ(Joined(Phonemes(a.analyzer, rests.events, false, false)), "sil pau a pau");
  EXPECT_EQ(Joined(Phonemes(a.analyzer, rests.events, true, false)), "pau a pau");
  const Score written({Sung("ka[k,o]")});
  EXPECT_EQ(Joined(Phonemes(a.analyzer, written.events, false, false)), "pau k o pau");
  // Without the bracketed part the test converter sees only "ka" and takes it as one phoneme.
  EXPECT_EQ(Joined(Phonemes(a.analyzer, written.events, false, true)), "pau ka pau");
}

TEST(SingerAnalyzerTest, FailuresBecomeFalseWithoutLabels) {
  // The value is not refused while loading; it only makes Analyze() fail.
  Analyzer refused("", "ADD_CL_AT_STACCATO = sometimes\n");
  ASSERT_TRUE(refused.loaded);
  AnalyzedLabel label;
  // A line put in beforehand shows that a failed analysis empties the label and does not just
  // leave it alone.
  label.AddLine({});
  EXPECT_FALSE(refused.analyzer.Analyze(Score({Sung("a")}).events, label, Options(), false, false));
  EXPECT_EQ(label.GetNumPhonemes(), 0u);

  Analyzer a;
  Lines lines;
  // The first note could be converted, but the "!" fails the whole score, and no lines are handed
  // out for the part before it.
  EXPECT_FALSE(a.analyzer.Analyze(Score({Sung("a"), Sung("!")}).events, lines, Options(), false, false));
  EXPECT_TRUE(lines.lines.empty());
  SingerAnalyzedScore analyzed;
  EXPECT_FALSE(a.analyzer.Analyze(Score({Sung("!")}).events, analyzed, Options(), false, false));
  EXPECT_EQ(analyzed.label_.GetNumPhonemes(), 0u);
}

TEST(SingerAnalyzerTest, LoadReportsConfigurationAndConverterFailures) {
  EXPECT_TRUE(Analyzer("", "A = 1\n").loaded);
  EXPECT_FALSE(Analyzer("", "FAIL = 1\n").loaded);
  // An exception inside a converter's setup must not leave Load(); the caller sees the same false
  // as for a plain refusal.
  EXPECT_FALSE(Analyzer("", "THROW = 1\n").loaded);

  Analyzer a;
  EXPECT_FALSE(a.analyzer.Load("ja_JP", a.dir.Path().string(), a.dir.File("missing.conf")));
  // The converters loaded before stay.
  EXPECT_EQ(Joined(Phonemes(a.analyzer, Score({Sung("k,a")}).events, false, false)), "pau k a pau");
  // No converter row serves this language, so there is nothing to load.
  EXPECT_FALSE(a.analyzer.Load("xx_XX", a.dir.Path().string(), ""));

  const std::string throwing = "THROW = 1\n";
  SingerAnalyzer memory(std::vector<LanguageRow>{SplitLyricRow()});
  EXPECT_FALSE(memory.Load("ja_JP", {}, reinterpret_cast<const unsigned char*>(throwing.data()), throwing.size()));
  // After Clear() the same analyser can be loaded again. A null pointer with size 0 stands for no
  // configuration, which is accepted.
  memory.Clear();
  EXPECT_TRUE(memory.Load("ja_JP", {}, nullptr, 0));
}

std::string ReadAll(const std::string& path) { return dwtest::TempDir::ReadAll(path); }

// The Japanese analyser's labels of a short song, loaded one way or the other.
std::vector<std::string> JapaneseLines(SingerAnalyzer& analyzer) {
  // These two lyrics come out as k, a and N, one quarter each at tempo 120.
  ScoreNote ka = Sung("か");
  ScoreNote n = Sung("ん");
  Lines lines;
  EXPECT_TRUE(analyzer.Analyze(Score({ka, n}).events, lines, Options(2, true), false, false));
  return lines.lines;
}

TEST(SingerAnalyzerTest, MemoryLoadFindsTheFilesUnderTheirNames) {
  SingerAnalyzer from_directory(std::vector<LanguageRow>{JapaneseAnalyzerRow()});
  ASSERT_TRUE(from_directory.Load("ja_JP", SHIPPED_DATA, ""));

  std::vector<std::string> contents;
  std::vector<SingerAnalyzer::MemoryResource> resources;
  // All contents are read before any pointer to them is taken. Growing the vector can move its
  // strings, and a resource pointing into one of them would then dangle.
  for (const char* name : {"japanese.utf_8.table", "japanese.utf_8.conf", "japanese.macron"}) {
    contents.push_back(ReadAll(SHIPPED_DATA + "/" + name));
  }
  // Must keep the order of the list above, since names and contents are joined by index.
  const char* names[] = {"japanese.utf_8.table", "japanese.utf_8.conf", "japanese.macron"};
  for (size_t i = 0; i < contents.size(); ++i) {
    resources.emplace_back(names[i], reinterpret_cast<const unsigned char*>(contents[i].data()), contents[i].size());
  }
  // The song has neither a cl nor a breath, so this switch leaves the labels equal to those of the
  // analyser loaded without it.
  const std::string configuration = "REMOVE_CL_BEFORE_BR = on\n";
  SingerAnalyzer from_memory(std::vector<LanguageRow>{JapaneseAnalyzerRow()});
  ASSERT_TRUE(from_memory.Load("ja_JP", resources, reinterpret_cast<const unsigned char*>(configuration.data()),
                               configuration.size()));
  EXPECT_EQ(JapaneseLines(from_memory), JapaneseLines(from_directory));
  // At 120 a measure lasts 2 s, which is the leading pause. The two notes take 0.5 s each, and the
  // last pause fills the second measure up to 4 s.
  EXPECT_EQ(Joined(JapaneseLines(from_memory)), "0 20000000 pau 20000000 -1 k -1 25000000 a 25000000 30000000 N "
                                                "30000000 40000000 pau");

  // Drops japanese.macron, the last one added. All three files are required, so the load must fail
  // and not go on with two.
  resources.pop_back();
  SingerAnalyzer incomplete(std::vector<LanguageRow>{JapaneseAnalyzerRow()});
  EXPECT_FALSE(incomplete.Load("ja_JP", resources, nullptr, 0));
}

// With two divisions to a quarter, both measures add up to 6 divisions, the 3 quarters of 3/4. The
// song brings together a lyric of two syllables on tied notes, a breath mark inside the tie, a
// staccato note and a final rest.
const char* const SONG =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
    "</part-list><part id=\"P1\">"
    "<measure number=\"1\"><attributes><divisions>2</divisions><key><fifths>0</fifths><mode>major</mode></key>"
    "<time><beats>3</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"90\"/>"
    "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
    "<lyric><syllabic>single</syllabic><text>さ</text></lyric></note>"
    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration><tie type=\"start\"/>"
    "<notations><articulations><breath-mark/></articulations></notations>"
    "<lyric><syllabic>single</syllabic><text>くら</text></lyric></note>"
    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration><tie type=\"stop\"/></note>"
    "</measure>"
    "<measure number=\"2\"><note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration>"
    "<notations><articulations><staccato/></articulations></notations>"
    "<lyric><syllabic>single</syllabic><text>っ</text></lyric></note>"
    "<note><rest/><duration>2</duration></note></measure>"
    "</part></score-partwise>\n";

TEST(SingerAnalyzerTest, MusicXmlSongBecomesTheGoldenLabels) {
  SingerScore score;
  // The size counts the characters without the closing zero byte.
  ASSERT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(SONG), std::string(SONG).size()),
            StatusCode::CODE_SUCCESS);
  SingerAnalyzer analyzer(std::vector<LanguageRow>{JapaneseAnalyzerRow()});
  ASSERT_TRUE(analyzer.Load("ja_JP", SHIPPED_DATA, ""));
  Lines lines;
  ASSERT_TRUE(analyzer.Analyze(score, lines, Options(), false, false));
  std::string text;
  for (const std::string& line : lines.lines) text += line + "\n";
  // The comparison is exact for the whole text, each line ending in a newline. The labels are made
  // with the shipped Japanese files, so a change to those files can alter this result as well as a
  // change to the code.
  EXPECT_EQ(text, ReadAll(TEST_DATA + "/analyzer/small_song.lab"));
}

}  // namespace
}  // namespace dwsinger2
