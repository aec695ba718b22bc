/*
 * Checks how the manager turns a language list into converters, which of them answers a query and
 * when they are freed. The fixture supplies one loader row per language: a loader makes a fake
 * converter, records the data it got, and hands the converter to the manager only if loading
 * succeeds. SetLanguages reads the list, drops the earlier converters and runs the matching rows
 * in list order. Tests then ask the manager directly, or fill a default group from it and convert
 * notes. Two counters tie this together: one of living fakes, which shows ownership, and a running
 * number in each name, which shows which load a converter came from.
 */
#include "engine/lyrics/dw_lyric_converter_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_lyric_converter_manager_internal.h"
#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeCharRangeConverter;
using dwtest::FakeConverter;
using dwtest::FakeNote;
using Pieces = std::vector<std::vector<std::string>>;

constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;
constexpr AnalysisLanguage ZH = AnalysisLanguage::MANDARIN;
constexpr AnalysisLanguage TW = AnalysisLanguage::TAIWANESE;
constexpr AnalysisLanguage KO = AnalysisLanguage::KOREAN;
constexpr AnalysisLanguage FR = AnalysisLanguage::FRENCH;

// Commas separate items, blanks around an item are dropped and empty items are skipped. An item is
// either a language code, with - or _ before a region in either case, or a row of letter codes:
// "je" gives Japanese and English, while "en" is read whole as a code. Blanks inside an item,
// capitals in the language part and unknown letters refuse the entire list, even when an earlier
// item was good, as in "ja_JP,X". Repeats are kept, so "e,e" gives English twice.
TEST(AnalyzeLanguages, ReadsCodesAndLetterCodesAndRefusesOtherForms) {
  using Languages = std::vector<AnalysisLanguage>;
  struct Case {
    const char* list;
    bool valid;
    Languages expected;
  };
  const Case cases[] = {
      {"ja_JP", true, {JA}},
      {"je", true, {JA, EN}},
      {"ja_JP, en_US", true, {JA, EN}},
      {"c,,t", true, {ZH, TW}},
      {"ko,fr,en-US,ja-jp,zh_tw,zh-CN", true, {KO, FR, EN, JA, TW, ZH}},
      {"jectkf", true, {JA, EN, ZH, TW, KO, FR}},
      {"en", true, {EN}},
      {"e,e", true, {EN, EN}},
      {" \t k \r\n, j ", true, {KO, JA}},
      {",j,", true, {JA}},
      {"", true, {}},
      {" , ,, ", true, {}},
      {"zh", false, {}},
      {"J", false, {}},
      {"EN_US", false, {}},
      {"j e", false, {}},
      {"j1", false, {}},
      {"ja_JP,X", false, {}},
      {"ja_JP;en_US", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const auto languages = detail::AnalyzeLanguages(c.list);
    // An ASSERT, because the optional is dereferenced below; a mismatch ends the test and the
    // remaining rows do not run.
    ASSERT_EQ(languages.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*languages, c.expected);
    }
  }
}

// Rows whose converters are named after their language and a running number ("ko1", "ja2"); all but
// the Japanese ones convert every note they get. Languages listed in `failing` and converters named
// in `failing_names` fail to load, languages in `throwing` throw. Each row records the data it got and the converter it made.
class ManagerTest : public ::testing::Test {
 protected:
  std::vector<LanguageRow> Rows() {
    std::vector<LanguageRow> rows;
    // French has no row here, which LanguageWithoutARowFailsToLoad depends on.
    for (const auto& [language, code] : {std::pair{KO, "ko"}, {ZH, "zh"}, {TW, "tw"}, {EN, "en"}}) {
      rows.push_back({language, [this, language, code](LyricConverterManager& manager, const LanguageData& data) {
                        auto converter = std::make_unique<FakeConverter>(Name(code), std::vector{language});
                        Prepare(*converter).ConvertsAll();
                        // The converter still belongs to this lambda. Returning false or throwing
                        // here destroys it and lowers the live count; ownership moves to the
                        // manager only afterwards.
                        if (!Load(language, converter->Name(), data)) return false;
                        manager.AddConverter(std::move(converter));
                        return true;
                      }});
    }
    // Japanese goes in through AddJapaneseAnalyzer and carries a character range for utf-8.
    // Without ConvertsAll it records its pieces and leaves the notes to later converters.
    rows.push_back({JA, [this](LyricConverterManager& manager, const LanguageData& data) {
                      auto analyzer = std::make_unique<FakeCharRangeConverter>(Name("ja"), std::vector{JA}, "utf-8");
                      Prepare(*analyzer);
                      if (!Load(JA, analyzer->Name(), data)) return false;
                      manager.AddJapaneseAnalyzer(std::move(analyzer));
                      return true;
                    }});
    return rows;
  }

  // The number is shared by all languages and is not reset between SetLanguages calls, and a
  // converter that then fails to load uses one up too. After "ko,zh_CN" made ko1 and zh2, the next
  // Chinese converter is zh3.
  std::string Name(const std::string& code) { return code + std::to_string(++made); }

  FakeConverter& Prepare(FakeConverter& converter) {
    // Noted before loading, so a converter that fails to load leaves a dangling pointer in the
    // map; look up only names that loaded.
    made_converters[converter.Name()] = &converter;
    return converter.CountIn(live).SilStr(converter.Name() + "-sil").FlagStr(converter.Name() + "-flags");
  }

  // The data is recorded before the outcome is decided, so the size of loads counts attempts,
  // failed and throwing ones included.
  bool Load(AnalysisLanguage language, const std::string& name, const LanguageData& data) {
    // get_if gives null when the source holds something other than a directory, which here means a
    // dictionary.
    const std::string* directory = std::get_if<std::string>(&data.source);
    loads.push_back(directory != nullptr ? "dir " + *directory : "dictionary");
    configurations.push_back(data.configuration.Get("KEY"));
    if (throwing.count(language) != 0) throw std::runtime_error("broken data");
    return failing.count(language) == 0 && failing_names.count(name) == 0;
  }

  // The pieces each converter of the default group receives for one note of each given language.
  std::vector<std::string> Receivers(const LyricConverterManager& manager, std::vector<AnalysisLanguage> languages) {
    std::vector<FakeNote> notes;
    for (const AnalysisLanguage language : languages) notes.emplace_back("n", language);
    std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
    LyricConverterGroup group;
    // Fills the group with the manager's converters in their order, then the one for unknown
    // languages, which gives a leftover note the text "/xx/00@0:".
    manager.SetDefaultConfs(group);
    group.Convert("", pointers.begin(), pointers.end());
    std::vector<std::string> result;
    for (const FakeNote& note : notes) result.push_back(note.Describe());
    return result;
  }

  // Number of fakes now alive; each fake is tied to it in Prepare.
  int live = 0;
  int made = 0;
  std::set<AnalysisLanguage> failing;
  std::set<AnalysisLanguage> throwing;
  std::set<std::string> failing_names;
  // One entry per load attempt, in the order the rows ran.
  std::vector<std::string> loads;
  std::vector<std::string> configurations;
  std::map<std::string, const FakeConverter*> made_converters;  // valid while their manager holds them
  Configuration configuration;
};

// The first call makes ko1 and zh2, the second frees both and makes zh3 from a dictionary. The
// silence text follows the first listed language each time.
TEST_F(ManagerTest, SetsLanguagesUpInListOrderFromADirectoryOrADictionary) {
  configuration.Set("KEY", "value");
  LyricConverterManager manager(Rows());
  ASSERT_TRUE(manager.SetLanguages("ko,zh_CN", "/voice", configuration));
  EXPECT_EQ(live, 2);
  EXPECT_EQ(loads, (std::vector<std::string>{"dir /voice", "dir /voice"}));
  EXPECT_EQ(configurations, (std::vector<std::string>{"value", "value"}));
  EXPECT_EQ(manager.GetSilStr(), "ko1-sil");

  StreamDictionary dictionary;
  ASSERT_TRUE(manager.SetLanguages("c", dictionary, configuration));
  EXPECT_EQ(live, 1) << "the earlier converters are dropped";
  EXPECT_EQ(loads.back(), "dictionary");
  EXPECT_EQ(manager.GetSilStr(), "zh3-sil");
}

// The refused list still costs the converters set up before it: live falls to 0 and the silence
// text returns to the default, while loads keeps its one entry from the first call.
TEST_F(ManagerTest, MalformedListMakesNothing) {
  LyricConverterManager manager(Rows());
  ASSERT_TRUE(manager.SetLanguages("k", "/voice", configuration));
  EXPECT_FALSE(manager.SetLanguages("ja_JP,X", "/voice", configuration));
  EXPECT_EQ(live, 0);
  EXPECT_EQ(loads.size(), 1u) << "no row runs for a malformed list";
  EXPECT_EQ(manager.GetSilStr(), "sil");
}

// An empty list is valid and succeeds. The converter for unknown languages is not one of the
// counted fakes, so live stays 0, yet it takes even a note marked Japanese and reports language 0
// for it.
TEST_F(ManagerTest, EmptyListLeavesOnlyTheUnknownLanguageConverter) {
  for (const char* list : {"", " , ,"}) {
    SCOPED_TRACE(list);
    LyricConverterManager manager(Rows());
    ASSERT_TRUE(manager.SetLanguages(list, "/voice", configuration));
    std::string out = "untouched";
    EXPECT_EQ(manager.GetSilStr(), "sil");
    EXPECT_EQ(manager.GetCharRange("utf-8"), nullptr);
    EXPECT_FALSE(manager.GetLanguageDependentFlagStr(1, EN, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(Receivers(manager, {JA}), (std::vector<std::string>{"/xx/00@0:"}));
    EXPECT_EQ(live, 0);
  }
}

// Korean loads, Chinese is tried and freed, Taiwanese is not reached: two attempts, one survivor.
// A false result therefore does not mean that the manager is empty.
TEST_F(ManagerTest, FailingLanguageKeepsTheEarlierOnesAndFreesItsOwn) {
  failing = {ZH};
  LyricConverterManager manager(Rows());
  EXPECT_FALSE(manager.SetLanguages("k,c,t", "/voice", configuration));
  EXPECT_EQ(live, 1);
  EXPECT_EQ(loads.size(), 2u) << "setting up stops at the failing language";
  EXPECT_EQ(manager.GetSilStr(), "ko1-sil");
}

// A language without a row stops the setup as a failed load does: Korean stays and the Chinese
// after it is not made.
TEST_F(ManagerTest, LanguageWithoutARowFailsToLoad) {
  LyricConverterManager manager(Rows());
  EXPECT_FALSE(manager.SetLanguages("k,f,c", "/voice", configuration));
  EXPECT_EQ(live, 1);
  EXPECT_EQ(manager.GetSilStr(), "ko1-sil");

  LyricConverterManager without_rows(std::vector<LanguageRow>{});
  EXPECT_FALSE(without_rows.SetLanguages("k", "/voice", configuration));
}

// The throwing loader's converter is freed as the exception unwinds, which leaves ko1 as the
// single living fake.
TEST_F(ManagerTest, ExceptionOfALoaderPassesOutAndEarlierLanguagesStay) {
  throwing = {TW};
  LyricConverterManager manager(Rows());
  EXPECT_THROW(manager.SetLanguages("k,t", "/voice", configuration), std::runtime_error);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(manager.GetSilStr(), "ko1-sil");
}

// "j,k,j" makes ja1, ko2 and ja3. The second analyser joins the first one's group instead of
// taking its own place after Korean, so ja3 sees the note before ko2 does.
TEST_F(ManagerTest, JapaneseAnalysersShareOneGroupAtTheFirstJapanesePlace) {
  LyricConverterManager manager(Rows());
  ASSERT_TRUE(manager.SetLanguages("j,k,j", "/voice", configuration));
  EXPECT_EQ(manager.GetSilStr(), "ja1-sil");

  // Neither analyser converts; both see the note before the Korean converter takes it.
  EXPECT_EQ(Receivers(manager, {AnalysisLanguage::UNKNOWN}), (std::vector<std::string>{"v/ko2/00@0:"}));
  EXPECT_EQ(made_converters["ja1"]->Pieces(), (Pieces{{"n"}}));
  EXPECT_EQ(made_converters["ja3"]->Pieces(), (Pieces{{"n"}}));
  EXPECT_EQ(live, 3);

  // The Japanese place is worked out anew for each list. With Korean first, ko4 supplies the
  // silence text.
  ASSERT_TRUE(manager.SetLanguages("k,j", "/voice", configuration));
  EXPECT_EQ(manager.GetSilStr(), "ko4-sil");
}

// The rows stand in the order Korean, English and the list says "e,k". The note without a language
// goes to English, so list order decides and not row order. No converter takes the French note,
// which falls through to the last one.
TEST_F(ManagerTest, DefaultGroupTriesConvertersInListOrderThenTheUnknownConverter) {
  std::vector<LanguageRow> rows;
  std::vector<const FakeConverter*> made_converters;
  for (const AnalysisLanguage language : {KO, EN}) {
    // The language is captured by value, as the loop variable is gone by the time the loader runs.
    rows.push_back({language, [&, language](LyricConverterManager& manager, const LanguageData&) {
                      auto converter = std::make_unique<FakeConverter>(language == KO ? "ko" : "en",
                                                                       std::vector{language});
                      converter->ConvertsAll();
                      made_converters.push_back(converter.get());
                      manager.AddConverter(std::move(converter));
                      return true;
                    }});
  }
  LyricConverterManager manager(rows);
  ASSERT_TRUE(manager.SetLanguages("e,k", "/voice", configuration));
  EXPECT_EQ(Receivers(manager, {AnalysisLanguage::UNKNOWN, KO, FR}),
            (std::vector<std::string>{"v/en/00@0:", "v/ko/00@5:", "/xx/00@0:"}));
}

// Korean alone offers no character range. A Japanese analyser offers one for its own encoding, so
// shift_jis gets null. With "j,j" the names run on from ko1 and ja2 to ja3 and ja4, and the range
// is that of ja4, the last.
TEST_F(ManagerTest, CharRangeIsTheLastJapaneseAnalysersForItsEncoding) {
  LyricConverterManager manager(Rows());
  ASSERT_TRUE(manager.SetLanguages("k", "/voice", configuration));
  EXPECT_EQ(manager.GetCharRange("utf-8"), nullptr);

  ASSERT_TRUE(manager.SetLanguages("j", "/voice", configuration));
  const ICharRange* range = manager.GetCharRange("utf-8");
  ASSERT_NE(range, nullptr);
  // 0xE3 is the lead byte of a three-byte UTF-8 character.
  EXPECT_EQ(range->GetCharSize(0xE3), 3u);
  EXPECT_EQ(manager.GetCharRange("shift_jis"), nullptr);

  ASSERT_TRUE(manager.SetLanguages("j,j", "/voice", configuration));
  // The map holds plain FakeConverter pointers, so the cast is needed to reach the range; it
  // throws if the converter is of another type.
  const auto& last = dynamic_cast<const FakeCharRangeConverter&>(*made_converters["ja4"]);
  EXPECT_EQ(manager.GetCharRange("utf-8"), last.GetMultibyteCharRange());

  manager.Clear();
  EXPECT_EQ(manager.GetCharRange("utf-8"), nullptr);
}

// A range kept from an analyser that was freed after a failed load would dangle. ja1 throws, ja2
// loads, then "j,j" loads ja3 and fails on ja4, so the range must be that of ja3.
TEST_F(ManagerTest, CharRangeNeverComesFromAnAnalyserThatFailedToLoad) {
  LyricConverterManager manager(Rows());
  throwing = {JA};
  EXPECT_THROW(manager.SetLanguages("j", "/voice", configuration), std::runtime_error);
  EXPECT_EQ(manager.GetCharRange("utf-8"), nullptr);

  throwing.clear();
  ASSERT_TRUE(manager.SetLanguages("j", "/voice", configuration));
  failing_names = {"ja4"};
  EXPECT_FALSE(manager.SetLanguages("j,j", "/voice", configuration));
  const auto& loaded = dynamic_cast<const FakeCharRangeConverter&>(*made_converters["ja3"]);
  EXPECT_EQ(manager.GetCharRange("utf-8"), loaded.GetMultibyteCharRange()) << "the analyser that loaded";
  EXPECT_EQ(live, 1);
}

// "k,e,c,e" makes ko1, en2, zh3 and en4. English is answered by en2, not en4. No converter answers
// for an unknown language, although notes without one do get converted.
TEST_F(ManagerTest, FlagTextComesFromTheFirstConverterTakingTheLanguage) {
  LyricConverterManager manager(Rows());
  ASSERT_TRUE(manager.SetLanguages("k,e,c,e", "/voice", configuration));
  struct Case {
    AnalysisLanguage language;
    bool answers;
    std::string out;
  };
  const Case cases[] = {
      {KO, true, "ko1-flags"},
      {EN, true, "en2-flags"},
      {ZH, true, "zh3-flags"},
      {FR, false, "untouched"},
      {AnalysisLanguage::UNKNOWN, false, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // Set again for each row, so a row without an answer can show that the output was left alone.
    std::string out = "untouched";
    EXPECT_EQ(manager.GetLanguageDependentFlagStr(0x11, c.language, out), c.answers);
    EXPECT_EQ(out, c.out);
  }
}

// The inner scope ends the manager's life before the last check, while the counter in the fixture
// lives on. Four converters go with Clear, and the destructor frees the two made after it.
TEST_F(ManagerTest, ClearAndDestructionFreeEveryConverter) {
  {
    LyricConverterManager manager(Rows());
    ASSERT_TRUE(manager.SetLanguages("j,k,e,j", "/voice", configuration));
    EXPECT_EQ(live, 4);
    manager.Clear();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(manager.GetSilStr(), "sil");
    ASSERT_TRUE(manager.SetLanguages("j,k", "/voice", configuration));
    EXPECT_EQ(manager.GetSilStr(), "ja5-sil") << "a fresh Japanese group after Clear";
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace dwsinger2
