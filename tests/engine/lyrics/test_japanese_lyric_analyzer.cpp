/*
 * Checks how Japanese kana lyrics become syllables of typed phonemes, with small tables held in
 * strings and then with the shipped data. An analyser is first loaded from a kana table, a
 * configuration and a long-vowel table. Notes then take in their preset pronunciations, the
 * analyser converts the whole range, and each note describes what it received. Notes are converted
 * together because a long-vowel mark, an empty lyric or a closure can draw on the note before it.
 */
#include "engine/lyrics/dw_japanese_lyric_analyzer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;
using Lyrics = std::vector<std::string>;

const std::string SMALL_TABLE = "か k a\nき k i\nす s u\nで d e\nあ a\nっ cl\n";
const std::string SMALL_CONF = "PHONEME_CL = cl\nMACRON = ー\nVOWEL_REDUCTION = '\n";

// The three data entries of the analyser, served from texts.
class JapaneseData {
 public:
  // The entry names carry a folder, and the load must find them all the same.
  JapaneseData(const std::string& table, const std::string& conf, const std::string& macron)
      : table_(table), conf_(conf), macron_(macron) {
    dictionary_.Add(false, "voice/japanese.utf_8.table", table_);
    dictionary_.Add(false, "voice/japanese.utf_8.conf", conf_);
    dictionary_.Add(false, "voice/japanese.macron", macron_);
  }
  StreamDictionary& Dictionary() { return dictionary_; }

 private:
  ConverterFromStringToInputStream table_;
  ConverterFromStringToInputStream conf_;
  ConverterFromStringToInputStream macron_;
  StreamDictionary dictionary_;
};

std::unique_ptr<JapaneseLyricAnalyzer> LoadedAnalyzer(const std::string& table = SMALL_TABLE,
                                                      const std::string& conf = SMALL_CONF,
                                                      const std::string& macron = "") {
  auto analyzer = std::make_unique<JapaneseLyricAnalyzer>("utf_8, utf8, utf-8");
  // data ends with this function, so the analyser has to take all it needs from the streams during
  // LoadDict.
  JapaneseData data(table, conf, macron);
  EXPECT_TRUE(analyzer->LoadDict(data.Dictionary()));
  return analyzer;
}

// Converts one call's notes as the lyric front does (preset pronunciations first) and describes
// what each note received.
Lyrics Convert(const JapaneseLyricAnalyzer& analyzer, const Lyrics& lyrics, const std::string& encoding = "UTF-8") {
  std::vector<FakeNote> notes;
  for (const std::string& lyric : lyrics) notes.emplace_back(lyric);
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  for (IConvertable* note : pointers) note->AnalyzePresetPronunciation(analyzer.GetMultibyteCharRange());
  // Convert returns true even for a refused encoding or an unknown lyric; such a note shows up as
  // an empty description.
  EXPECT_TRUE(analyzer.Convert(encoding, pointers.begin(), pointers.end()));
  Lyrics described;
  for (const FakeNote& note : notes) described.push_back(note.Describe());
  return described;
}

// syllables[i] describes the note of lyrics[i], and an empty string means that the note received
// nothing. A bar parts syllables and a comma parts phonemes, each led by c for consonant, v for
// vowel or b for break. The digit after the colon is 1 when the note holds a long-vowel mark.
struct Case {
  const char* name;
  Lyrics lyrics;
  Lyrics syllables;
};

void ExpectConversions(const JapaneseLyricAnalyzer& analyzer, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(analyzer, c.lyrics), c.syllables);
  }
}

TEST(JapaneseLyricAnalyzer, ConvertsKanaWithClosureLongVowelsAndReduction) {
  const auto analyzer = LoadedAnalyzer();
  const std::string ka = "c/k/00,v/a/00@1:0";
  // Reduction drops the vowel and hands the bare consonant on: す'き is s u and k i, sung as s,k,i.
  // With nothing after it the consonant goes to the syllable before, so です' gives d,e,s, and with
  // no neighbour the vowel stays. A closure waits for the end of a held vowel: かっ alone is k,a,cl,
  // but with ー on the next note the first keeps k,a and the second gets a,cl.
  ExpectConversions(*analyzer, {
      {"one kana", {"か"}, {ka}},
      {"long-vowel mark in the note", {"かー"}, {"c/k/00,v/a/00@1:1"}},
      {"long-vowel mark alone stretches the vowel", {"か", "ー"}, {ka, "v/a/00@1:1"}},
      {"empty lyric stretches the vowel", {"か", ""}, {ka, "v/a/00@1:0"}},
      {"empty lyric on the first note", {""}, {""}},
      {"long-vowel mark on the first note", {"ー"}, {""}},
      {"closure at the end", {"かっ"}, {"c/k/00,v/a/00,b/cl/00@1:0"}},
      {"closure at the start", {"っか"}, {"b/cl/00,c/k/00,v/a/00@1:0"}},
      {"closure alone continues the previous note", {"か", "っ"}, {ka, "v/a/00,b/cl/00@1:0"}},
      {"closure moves into a long-vowel note", {"かっ", "ー"}, {ka, "v/a/00,b/cl/00@1:1"}},
      {"closure alone on the first note", {"っ"}, {"b/cl/00@1:0"}},
      {"reduced vowel joins the next kana", {"す'き"}, {"c/s/00,c/k/00,v/i/00@1:0"}},
      {"reduced vowel at the end joins the syllable before", {"です'"}, {"c/d/00,v/e/00,c/s/00@1:0"}},
      {"reduced vowel alone is kept", {"す'"}, {"c/s/00,v/u/00@1:0"}},
      {"long-vowel mark cancels the reduction", {"す'ーき"}, {"c/s/00,v/u/00@1:1 | c/k/00,v/i/00@1:1"}},
      {"stray reduction mark is dropped", {"'か"}, {ka}},
      {"vowel written twice is sung once", {"かあ"}, {ka}},
      {"vowel before a syllable stays", {"あか"}, {"v/a/00@1:0 | c/k/00,v/a/00@1:0"}},
      {"unknown kana ends the note", {"かX"}, {ka}},
      {"unknown first kana leaves the note", {"Xか"}, {""}},
      {"unknown note does not stop the next", {"X", "か"}, {"", ka}},
      {"built-in marks mean nothing without SCORE_MARKS", {"か#"}, {ka}},
  });
}

TEST(JapaneseLyricAnalyzer, LaterLongVowelNoteDividesTheEarlierSyllable) {
  // The row's first field is matched against the end of the syllable, the second stays on the
  // earlier note and the third goes to the later one. とう is t,o,u; its end o,u is replaced,
  // leaving t,o and then o.
  const auto analyzer = LoadedAnalyzer("と t o\nとう t o u\n", SMALL_CONF, "o,u o o\n");
  ExpectConversions(*analyzer, {
      {"table row divides the syllable", {"とう", "ー"}, {"c/t/00,v/o/00@1:0", "v/o/00@1:1"}},
      {"no later note keeps it whole", {"とう"}, {"c/t/00,v/o/00,v/u/00@1:0"}},
  });
  // Two blanks make the middle field empty, so と gives up its o and keeps t alone. お is nothing
  // but o, and the rule that a syllable keeps at least one phoneme leaves it whole.
  const auto no_front = LoadedAnalyzer("と t o\nお o\n", SMALL_CONF, "o  o\n");
  ExpectConversions(*no_front, {
      {"row without a front shortens a longer syllable", {"と", "ー"}, {"c/t/00@1:0", "v/o/00@1:1"}},
      {"row without a front never empties a syllable", {"お", "ー"}, {"v/o/00@1:0", "v/o/00@1:1"}},
  });
}

TEST(JapaneseLyricAnalyzer, PresetPronunciationNeedsAKanaLyric) {
  const auto analyzer = LoadedAnalyzer();
  // A preset replaces the table's phonemes, but a lyric in front of it must still be found in the
  // table, so X[k,a,a] yields nothing. The long-vowel mark in かー[k,a|N] reaches both preset
  // syllables.
  ExpectConversions(*analyzer, {
      {"kana lyric takes the preset", {"か[k,a,a]"}, {"c/k/00,v/a/00,v/a/00@1:0"}},
      {"preset syllables stay apart", {"かー[k,a|N]"}, {"c/k/00,v/a/00@1:1 | v/N/00@1:1"}},
      {"lyric not in the table", {"X[k,a,a]"}, {""}},
      {"bare preset on the first note", {"[k,a]"}, {"c/k/00,v/a/00@1:0"}},
      {"bare preset after an unknown note", {"X", "[k,a]"}, {"", "c/k/00,v/a/00@1:0"}},
  });
}

TEST(JapaneseLyricAnalyzer, ScoreMarksComeFromTheConfiguration) {
  const auto analyzer =
      LoadedAnalyzer(SMALL_TABLE, SMALL_CONF + "SCORE_MARKS = UNDEFINED,UNDEFINED,UNDEFINED,#, ★$ \n");
  // Marks are taken off on either side of the kana; a ★ read as kana would be an unknown first one
  // and leave the note empty. The % is in no entry, so it sets no flag.
  ExpectConversions(*analyzer, {
      {"configured mark", {"か#"}, {"c/k/10,v/a/10@1:0"}},
      {"multibyte mark and its neighbour", {"★か$"}, {"c/k/08,v/a/08@1:0"}},
      {"unlisted built-in mark", {"か%"}, {"c/k/00,v/a/00@1:0"}},
  });
}

TEST(JapaneseLyricAnalyzer, AcceptsOnlyItsEncodings) {
  const auto analyzer = LoadedAnalyzer();
  struct EncodingCase {
    const char* encoding;
    bool accepted;
  };
  // Letter case is ignored, but blanks count in the name asked for: " utf-8" is refused, although
  // the blanks after the commas in the analyser's own list are dropped.
  const EncodingCase cases[] = {
      {"UTF-8", true}, {"utf8", true}, {"Utf_8", true}, {"Shift_JIS", false}, {" utf-8", false}, {"", false},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    EXPECT_EQ(analyzer->CheckEncoding(c.encoding), c.accepted);
    EXPECT_EQ(Convert(*analyzer, {"か"}, c.encoding), Lyrics{c.accepted ? "c/k/00,v/a/00@1:0" : ""});
  }
}

TEST(JapaneseLyricAnalyzer, AnswersForJapaneseOnly) {
  JapaneseLyricAnalyzer analyzer("utf-8");
  EXPECT_EQ(analyzer.GetSilStr(), "sil");
  EXPECT_TRUE(analyzer.IsSameLanguage(AnalysisLanguage::JAPANESE));
  EXPECT_FALSE(analyzer.IsSameLanguage(AnalysisLanguage::UNKNOWN));
  std::string out = "old";
  EXPECT_FALSE(analyzer.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, out));
  EXPECT_EQ(out, "old");
  EXPECT_TRUE(analyzer.GetLanguageDependentFlagStr(3, AnalysisLanguage::JAPANESE, out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(analyzer.GetMultibyteCharRange()->GetCharSize(0xE3), 3u);
}

TEST(JapaneseLyricAnalyzer, JudgesPhonemeTypes) {
  JapaneseLyricAnalyzer::PhonemeJudge judge;
  // Blanks around a name are trimmed and empty items dropped; a kept empty item would make the
  // query for "" below a vowel.
  judge.Set(" a , i,,", "cl, q");
  EXPECT_EQ(judge.GetType("a"), ScorePhonemeInfo::TYPE_VOWEL);
  EXPECT_EQ(judge.GetType("i"), ScorePhonemeInfo::TYPE_VOWEL);
  EXPECT_EQ(judge.GetType("q"), ScorePhonemeInfo::TYPE_BREAK);
  EXPECT_EQ(judge.GetType("k"), ScorePhonemeInfo::TYPE_CONSONANT);
  EXPECT_EQ(judge.GetType(""), ScorePhonemeInfo::TYPE_CONSONANT);
  judge.Clear();
  EXPECT_EQ(judge.GetType("a"), ScorePhonemeInfo::TYPE_CONSONANT);
}

TEST(JapaneseLyricAnalyzer, ConfigurationChoosesVowelsAndMarks) {
  struct ConfCase {
    const char* name;
    std::string conf;
    Lyrics lyrics;
    Lyrics syllables;
  };
  // VOWELS replaces the default list instead of adding to it, so with k as the sole vowel a
  // becomes a consonant. Without PHONEME_CL, cl is an ordinary consonant and no longer carries the
  // previous vowel into its note.
  const ConfCase cases[] = {
      {"default vowels include N", "", {"かN"}, {"c/k/00,v/a/00@1:0 | v/N/00@1:0"}},
      {"own vowels", "VOWELS = k\n", {"か"}, {"v/k/00,c/a/00@1:0"}},
      {"empty long-vowel marks are dropped", "MACRON = ,ー,,\n", {"かー"}, {"c/k/00,v/a/00@1:1"}},
      {"two long-vowel marks", "MACRON = ~,ー\n", {"か~", "ー"}, {"c/k/00,v/a/00@1:1", "v/a/00@1:1"}},
      {"no closure phoneme", "MACRON = ー\n", {"か", "っ"}, {"c/k/00,v/a/00@1:0", "c/cl/00@1:0"}},
      {"blank reduction marks are dropped", "VOWEL_REDUCTION = ' , ,*\n", {"す*き"}, {"c/s/00,c/k/00,v/i/00@1:0"}},
  };
  for (const ConfCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto analyzer = LoadedAnalyzer(SMALL_TABLE + "N N\n", c.conf);
    EXPECT_EQ(Convert(*analyzer, c.lyrics), c.syllables);
  }
}

TEST(JapaneseLyricAnalyzer, RefusesDataThatDoesNotLoad) {
  struct LoadCase {
    const char* name;
    std::string table;
    std::string conf;
    std::string macron;
  };
  // Each case spoils one text and leaves the others loadable, so the refusal can be traced to it.
  // The long-vowel row needs three fields, though its middle one may be empty.
  const LoadCase cases[] = {
      {"table line with one field", "か\n", SMALL_CONF, ""},
      {"configuration line with an empty key", SMALL_TABLE, "= x\n", ""},
      {"long-vowel table line with two fields", SMALL_TABLE, SMALL_CONF, "o o\n"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    JapaneseLyricAnalyzer analyzer("utf-8");
    JapaneseData data(c.table, c.conf, c.macron);
    EXPECT_FALSE(analyzer.LoadDict(data.Dictionary()));
  }
  JapaneseLyricAnalyzer analyzer("utf-8");
  StreamDictionary empty;
  EXPECT_FALSE(analyzer.LoadDict(empty));
}

TEST(JapaneseLyricAnalyzer, ClearForgetsTheData) {
  auto analyzer = LoadedAnalyzer();
  analyzer->Clear();
  EXPECT_EQ(Convert(*analyzer, {"か"}), Lyrics{""});
  std::string lyric = "ーか";
  EXPECT_FALSE(analyzer->EraseMacron(lyric));
}

TEST(JapaneseLyricAnalyzer, ErasesTheFirstLongVowelMarkInListOrder) {
  // The first listed mark that fits wins, not the longest, so ーーか loses one ー. Only the start of
  // the lyric is examined.
  const auto analyzer = LoadedAnalyzer(SMALL_TABLE, "MACRON = ー,ーー,~\n");
  std::string lyric = "ーーか";
  EXPECT_TRUE(analyzer->EraseMacron(lyric));
  EXPECT_EQ(lyric, "ーか");
  lyric = "か~";
  EXPECT_FALSE(analyzer->EraseMacron(lyric));
  EXPECT_EQ(lyric, "か~");
}

TEST(JapaneseLyricAnalyzer, LongLyricAfterAClosureStillConverts) {
  const auto analyzer = LoadedAnalyzer();
  // 80,000 bytes of marks must end up like a single one: each ' after ー is dropped and the digit
  // stays 1.
  std::string marks;
  for (int i = 0; i < 20000; ++i) marks += "ー'";
  EXPECT_EQ(Convert(*analyzer, {"か", "っ" + marks}), (Lyrics{"c/k/00,v/a/00@1:0", "v/a/00,b/cl/00@1:1"}));
}

TEST(JapaneseLyricAnalyzer, MatchesVowelReductionMarksInListOrder) {
  const std::vector<std::string> marks = {"'", "''", "*"};
  EXPECT_EQ(GetMatchedVowelReductionSymbol("''か", marks), &marks[0]);
  EXPECT_EQ(GetMatchedVowelReductionSymbol("*", marks), &marks[2]);
  EXPECT_EQ(GetMatchedVowelReductionSymbol("か'", marks), nullptr);
  EXPECT_EQ(GetMatchedVowelReductionSymbol("", marks), nullptr);
}

// The data folder shipped with the engine.
const std::string SHIPPED_DATA = DW_DATA_DIR;

TEST(JapaneseLyricAnalyzer, LoadsTheShippedFolderAndRefusesChangedFiles) {
  JapaneseLyricAnalyzer analyzer("utf-8");
  EXPECT_TRUE(analyzer.LoadDict(SHIPPED_DATA));

  const char* files[] = {"japanese.utf_8.table", "japanese.utf_8.conf", "japanese.macron"};
  for (const char* changed : files) {
    SCOPED_TRACE(changed);
    dwtest::TempDir dir;
    for (const char* file : files) {
      std::string bytes = dwtest::TempDir::ReadAll(SHIPPED_DATA + "/" + file);
      // The added line has three fields, the shape a long-vowel row needs, yet the changed file is
      // refused.
      if (file == changed) bytes += "o o o\n";
      dir.Write(file, bytes);
    }
    // The same analyser has already loaded once, and that success must not hide the failure.
    EXPECT_FALSE(analyzer.LoadDict(dir.Path().string()));
    std::filesystem::remove(dir.File(changed));
    EXPECT_FALSE(analyzer.LoadDict(dir.Path().string()));
  }
}

TEST(JapaneseLyricAnalyzer, ShippedTablesConvertRealLyrics) {
  JapaneseLyricAnalyzer analyzer("utf_8, utf8, utf-8");
  ASSERT_TRUE(analyzer.LoadDict(SHIPPED_DATA));
  // A repeated vowel is dropped only when it is the same phoneme: こう keeps u as a syllable of its
  // own, because it differs from the o before it. In す'き# the flag digits of # also reach the s
  // that was joined on.
  ExpectConversions(analyzer, {
      {"hiragana word", {"さくら"}, {"c/s/00,v/a/00@1:0 | c/k/00,v/u/00@1:0 | c/r/00,v/a/00@1:0"}},
      {"small kana and closure", {"きょう", "がっ", "こう"},
       {"c/ky/00,v/o/00@1:0 | v/u/00@1:0", "c/g/00,v/a/00,b/cl/00@1:0", "c/k/00,v/o/00@1:0 | v/u/00@1:0"}},
      {"katakana with a long vowel", {"ヴァイオリン", "ー"},
       {"c/v/00,v/a/00@1:0 | v/i/00@1:0 | v/o/00@1:0 | c/r/00,v/i/00@1:0 | v/N/00@1:0", "v/N/00@1:1"}},
      {"melisma", {"ティ", "ー", ""}, {"c/t/00,v/i/00@1:0", "v/i/00@1:1", "v/i/00@1:0"}},
      {"devoiced vowel and a score mark", {"す'き#"}, {"c/s/10,c/k/10,v/i/10@1:0"}},
  });
}

}  // namespace
}  // namespace dwsinger2
