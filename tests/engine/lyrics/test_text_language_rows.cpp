/*
 * Runs ScoreConverter with the real French, English and Japanese analysers on small data sets
 * written to temporary voice folders. Each voice is compiled first, then SetLanguages loads it
 * from the folder or from a dictionary of streams, and Convert or GetLanguageDependentFlagStr
 * shows what was loaded. The failure cases check which languages remain after a load stops
 * halfway. A Japanese voice with English data also gets an English companion for its Latin lyrics.
 */
#include "engine/lyrics/dw_text_language_rows.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_score_converter.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "engine/text/dw_french_text_analyzer.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_english_data_writer.h"
#include "tests/support/dw_french_data_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;

// A voice folder whose "fr_FR" holds the compiled dictionary of `data`; answers that dictionary's bytes.
std::string WriteFrenchVoice(const dwtest::TempDir& voice, const dwtest::FrenchData& data) {
  dwtest::WriteFrenchFolder(voice.Path().string(), data);
  FrenchTextAnalyzer analyzer;
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
  // answers a string.
  EXPECT_TRUE(analyzer.Load(voice.Path().string(), "", false));
  EXPECT_TRUE(analyzer.SaveCompiledDict(voice.Path().string()));
  return dwtest::TempDir::ReadAll(voice.File("fr_FR/dict.bin"));
}

// What ScoreConverter gives the notes of one run.
std::string ConvertNotes(const ScoreConverter& converter, std::vector<FakeNote> notes) {
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  converter.Convert("utf-8", pointers.begin(), pointers.end());
  std::string text;
  for (size_t i = 0; i < notes.size(); ++i) text += (i > 0 ? " ; " : "") + notes[i].Describe();
  return text;
}

// SINGLE makes the note a word of its own; BEGIN and END spread one word over several notes.
FakeNote Note(AnalysisLanguage language, std::string lyric, ScoreSyllabic syllabic = ScoreSyllabic::SINGLE) {
  FakeNote note(std::move(lyric), language);
  note.Syllabic(syllabic);
  return note;
}

FakeNote French(std::string lyric, ScoreSyllabic syllabic = ScoreSyllabic::SINGLE) {
  return Note(AnalysisLanguage::FRENCH, std::move(lyric), syllabic);
}

FakeNote English(std::string lyric, ScoreSyllabic syllabic = ScoreSyllabic::SINGLE) {
  return Note(AnalysisLanguage::ENGLISH, std::move(lyric), syllabic);
}

TEST(FrenchLanguageRow, ConvertsFrenchFromAFolderAndFromADictionary) {
  dwtest::TempDir voice;
  dwtest::FrenchEntries entries;
  entries.Add("/dict.bin", WriteFrenchVoice(voice, dwtest::SmallFrenchData()));

  // The full name, the language part and the single letter must all select the same row.
  for (const char* list : {"fr_FR", "fr", "f"}) {
    SCOPED_TRACE(list);
    ScoreConverter from_folder;
    ASSERT_TRUE(from_folder.SetLanguages(list, voice.Path().string(), Configuration()));
    ScoreConverter from_dictionary;
    ASSERT_TRUE(from_dictionary.SetLanguages(list, entries.Dictionary(), Configuration()));
    // The French analyser marks the second syllable of été as continuing from the first (bit 1);
    // the word adds its first and last syllable bits.
    for (const ScoreConverter* converter : {&from_folder, &from_dictionary}) {
      // The flags are hexadecimal: 0x10 for the first syllable, and 0x20 for the last with the
      // analyser's 0x01, which makes 0x21.
      EXPECT_EQ(ConvertNotes(*converter, {French("été")}), "v/e/00@6:10 | c/t/00,v/e/00@6:21");
      // Split over two notes, the word is still analysed as one, so the syllables and flags are
      // the same, one syllable per note.
      EXPECT_EQ(ConvertNotes(*converter, {French("é", ScoreSyllabic::BEGIN), French("té", ScoreSyllabic::END)}),
                "v/e/00@6:10 ; c/t/00,v/e/00@6:21");
      std::string flags = "old";
      EXPECT_TRUE(converter->GetLanguageDependentFlagStr(1, AnalysisLanguage::FRENCH, flags));
      // A loaded language answers true and overwrites the string even if it has no text for the
      // flags; false means that the language is not loaded.
      EXPECT_EQ(flags, "");
      EXPECT_FALSE(converter->GetLanguageDependentFlagStr(1, AnalysisLanguage::ENGLISH, flags));
    }
  }
}

TEST(FrenchLanguageRow, FailsWithoutDataOrWithMalformedStretchRules) {
  dwtest::TempDir missing;
  ScoreConverter converter;
  EXPECT_FALSE(converter.SetLanguages("fr_FR", missing.Path().string(), Configuration()));

  dwtest::FrenchData bad = dwtest::SmallFrenchData();
  const size_t rules = bad.conf.find("VOWEL_STRETCH_RULES");
  // Stops here if the rule is not found, as replace would throw for a position of npos.
  ASSERT_NE(rules, std::string::npos);
  // Replaces everything from the rule to the end of the configuration. "a:a" names one phoneme
  // after the colon where two are needed.
  bad.conf.replace(rules, std::string::npos, "VOWEL_STRETCH_RULES = a:a\n");
  dwtest::TempDir voice;
  // Writing and compiling this voice must still succeed, so that the refusal below comes from
  // SetLanguages and not from the analyser.
  WriteFrenchVoice(voice, bad);
  EXPECT_FALSE(converter.SetLanguages("fr_FR", voice.Path().string(), Configuration()));
  std::string flags;
  EXPECT_FALSE(converter.GetLanguageDependentFlagStr(1, AnalysisLanguage::FRENCH, flags));
  // The French note is left to the unknown-language converter.
  EXPECT_EQ(ConvertNotes(converter, {French("été")}), "/xx/00@0:");
}

TEST(EnglishLanguageRow, ConvertsEnglishThroughTheSharedAnalyser) {
  dwtest::TempDir voice;
  dwtest::WriteCompiledEnglishFolder(voice.Path().string());
  for (const char* list : {"en_US", "e"}) {
    SCOPED_TRACE(list);
    ScoreConverter converter;
    ASSERT_TRUE(converter.SetLanguages(list, voice.Path().string(), Configuration()));
    std::string flags = "old";
    EXPECT_TRUE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
    EXPECT_EQ(flags, "*~");
    EXPECT_FALSE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::JAPANESE, flags));
    // "hel" and "lo" form one word and get one syllable each. The flags are 0x10 for the first and
    // 0x23 for the last, that is 0x20 with the low bits 0x03.
    EXPECT_EQ(ConvertNotes(converter, {English("hel", ScoreSyllabic::BEGIN), English("lo", ScoreSyllabic::END)}),
              "c/hh/00,v/ah/00@2:10 ; c/l/00,v/ow/00@2:23");
  }
}

TEST(EnglishLanguageRow, GivesAJapaneseVoiceAnEnglishCompanionInJapaneseMode) {
  dwtest::TempDir voice;
  dwtest::WriteCompiledEnglishFolder(voice.Path().string());
  // The Japanese tables lie directly in the voice folder, so they can stand beside the English
  // data and one path serves both analysers.
  for (const char* file : {"/japanese.utf_8.table", "/japanese.utf_8.conf", "/japanese.macron"}) {
    std::filesystem::copy_file(std::string(DW_DATA_DIR) + file, voice.Path().string() + file);
  }
  ScoreConverter japanese;
  ASSERT_TRUE(japanese.SetLanguages("ja_JP", voice.Path().string(), Configuration()));
  std::string flags = "old";
  // The companion does not count as a loaded English: the query for English fails, and the one for
  // Japanese answers with an empty text.
  EXPECT_FALSE(japanese.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
  EXPECT_TRUE(japanese.GetLanguageDependentFlagStr(3, AnalysisLanguage::JAPANESE, flags));
  EXPECT_EQ(flags, "");
  EXPECT_NE(japanese.GetCharRange("utf-8"), nullptr);
  const std::string converted = ConvertNotes(japanese, {FakeNote("か", AnalysisLanguage::JAPANESE),
                                                        FakeNote("hello", AnalysisLanguage::JAPANESE),
                                                        FakeNote("か", AnalysisLanguage::JAPANESE)});
  // The Japanese analyser leaves the Latin note; the companion analyses it as English and hands its
  // phonemes over as Japanese ones (the small data set has no conversion rules, so they pass as they are).
  EXPECT_EQ(converted, "c/k/00,v/a/00@1:0 ; c/hh/00,v/ah/00@1:10 | c/l/00,v/ow/00@1:23 ; c/k/00,v/a/00@1:0");

  ScoreConverter both;
  // In "je" each letter selects a row, so English is loaded in its own right and answers for its
  // flags.
  ASSERT_TRUE(both.SetLanguages("je", voice.Path().string(), Configuration()));
  EXPECT_TRUE(both.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
  EXPECT_EQ(flags, "*~");
}

// A voice folder with the small English data set compiled, `extra` added to its configuration, and the
// Japanese tables.
void WriteEnglishVoice(const dwtest::TempDir& voice, const std::string& extra) {
  std::map<std::string, std::string> files = dwtest::SmallEnglishData();
  // Added before compiling, so the extra rules end up in the compiled dictionary.
  files["/english.conf"] += extra;
  dwtest::WriteEnglishFolder(voice.Path().string(), files);
  EnglishTextAnalyzer analyzer;
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(analyzer.Load(voice.Path().string(), "", false));
  ASSERT_TRUE(analyzer.SaveCompiledDict(voice.Path().string()));
  for (const char* file : {"/japanese.utf_8.table", "/japanese.utf_8.conf", "/japanese.macron"}) {
    std::filesystem::copy_file(std::string(DW_DATA_DIR) + file, voice.Path().string() + file);
  }
}

TEST(EnglishLanguageRow, CompanionSingsLatinNotesWithTheVoicesJapanesePhonemes) {
  dwtest::TempDir voice;
  WriteEnglishVoice(voice, "PHONEME_CONVERSION_RULES_TO_JAPANESE = hh:h;ah:a;ow:o\n");
  ScoreConverter japanese;
  ASSERT_TRUE(japanese.SetLanguages("ja_JP", voice.Path().string(), Configuration()));
  // The rules turn hh, ah and ow into h, a and o, while l has none and stays. Types, flags and
  // language 1 are the same as without rules.
  EXPECT_EQ(ConvertNotes(japanese, {FakeNote("か", AnalysisLanguage::JAPANESE),
                                    FakeNote("hello", AnalysisLanguage::JAPANESE)}),
            "c/k/00,v/a/00@1:0 ; c/h/00,v/a/00@1:10 | c/l/00,v/o/00@1:23");
}

TEST(EnglishLanguageRow, FailsOnMalformedRulesOfItsLanguageInformation) {
  struct Case {
    const char* name;
    // Text added to the English configuration, holding one malformed rule.
    std::string extra;
    // Whether English alone still loads. The stretch rule is needed in both modes; the conversion
    // rule matters only for the companion, so there just the Japanese load fails.
    bool english_loads;
  };
  const Case cases[] = {
      {"stretch rule without its second phoneme", "VOWEL_STRETCH_RULES = ay:aa\n", false},
      {"conversion rule without a target", "PHONEME_CONVERSION_RULES_TO_JAPANESE = ay\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir voice;
    WriteEnglishVoice(voice, c.extra);
    ScoreConverter converter;
    EXPECT_EQ(converter.SetLanguages("en_US", voice.Path().string(), Configuration()), c.english_loads);
    EXPECT_FALSE(converter.SetLanguages("ja_JP", voice.Path().string(), Configuration()));
    // The Japanese analyser loaded before its companion stays.
    EXPECT_NE(converter.GetCharRange("utf-8"), nullptr);
    std::string flags;
    // English is gone even in the case where "en_US" had loaded, since the second call starts a
    // new set of languages.
    EXPECT_FALSE(converter.GetLanguageDependentFlagStr(0, AnalysisLanguage::ENGLISH, flags));
  }
}

TEST(EnglishLanguageRow, LoadsFromADictionaryAndLetsAMissingEntryThrough) {
  dwtest::TempDir voice;
  dwtest::WriteCompiledEnglishFolder(voice.Path().string());
  dwtest::FrenchEntries french;
  // Called for its side effect too: it leaves fr_FR/dict.bin in the voice folder, which is opened
  // as a stream below.
  french.Add("/dict.bin", WriteFrenchVoice(voice, dwtest::SmallFrenchData()));
  // A deque, because adding at its end leaves references to earlier elements valid; a vector could
  // move streams that the dictionaries were given.
  std::deque<InputFile> files;
  StreamDictionary complete;
  StreamDictionary without_tobi;
  for (const char* name : {"dict.bin", "tobi.bin", "ssep.bin"}) {
    InputFile& file = files.emplace_back(voice.File(std::string("en_US/") + name), InputFile::TYPE_BINARY);
    complete.Add(std::string("en_US/") + name, file);
    // This dictionary gets everything but tobi.bin, so an English load from it starts and then
    // meets a missing entry.
    if (std::string(name) != "tobi.bin") without_tobi.Add(std::string("en_US/") + name, file);
  }
  without_tobi.Add("fr_FR/dict.bin", files.emplace_back(voice.File("fr_FR/dict.bin"), InputFile::TYPE_BINARY));

  ScoreConverter converter;
  ASSERT_TRUE(converter.SetLanguages("en_US", complete, Configuration()));
  std::string flags;
  EXPECT_TRUE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
  EXPECT_EQ(flags, "*~");

  // A missing entry ends in an exception that passes through SetLanguages, unlike a missing
  // folder, which gives false. French comes first in the list and is complete before English
  // throws.
  EXPECT_ANY_THROW(converter.SetLanguages("fr_FR,en_US", without_tobi, Configuration()));
  EXPECT_TRUE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::FRENCH, flags)) << "French stays";
  // The English loaded from the complete dictionary must not survive the failed call.
  EXPECT_FALSE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
}

TEST(EnglishLanguageRow, FailsOnAConfigurationTheAnalyserRefuses) {
  dwtest::TempDir voice;
  dwtest::WriteCompiledEnglishFolder(voice.Path().string());
  Configuration configuration;
  // The data is complete here, so the refusal can come only from this value.
  configuration.Set("ENGLISH_LINKING", "maybe");
  ScoreConverter converter;
  EXPECT_FALSE(converter.SetLanguages("en_US", voice.Path().string(), configuration));
  std::string flags;
  EXPECT_FALSE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, flags));
  // The temporary folder lives until the end of the full expression, so SetLanguages sees a folder
  // that exists but holds no data.
  EXPECT_FALSE(converter.SetLanguages("en_US", dwtest::TempDir().Path().string(), Configuration()));
}

}  // namespace
}  // namespace dwsinger2
