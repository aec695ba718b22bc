/*
 * Checks how UnknownLyricConverter fills a range of fake notes, through the text that Describe()
 * gives: two names and the flags, then the language number and the flag text. Info of ("v", "b",
 * 0) with ENGLISH and "01" thus reads v/b/00@2:01. The converter works on pointers to the notes of
 * the test's own vector, so the results are read back from that vector.
 */
#include "engine/lyrics/dw_unknown_lyric_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;

TEST(UnknownLyricConverter, GivesThePlaceholderOrThePresetWithTheLyricsFlags) {
  struct Case {
    const char* name;
    FakeNote note;
    std::string expected;
  };
  const Case cases[] = {
      {"plain lyric", FakeNote("abc"), "/xx/00@0:"},
      {"flag marker", FakeNote("la#"), "/xx/10@0:"},
      {"language named", FakeNote("ka", AnalysisLanguage::KOREAN), "/xx/00@0:"},
      {"rest", FakeNote::Rest("%"), "/xx/01@0:"},
      {"preset syllables", FakeNote("ka$[k,a|N]"), "/k/08,/a/08@0: | /N/08@0:"},
      {"preset only", FakeNote("[a]"), "/a/00@0:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeNote> notes{c.note};
    // The preset is analyzed before the conversion, and the lyric is saved after that step, so the
    // later comparison covers Convert alone.
    notes[0].AnalyzePresetPronunciation(nullptr);
    const std::string lyric = notes[0].GetLyric();
    std::vector<IConvertable*> pointers = dwtest::Pointers(notes);

    EXPECT_TRUE(UnknownLyricConverter().Convert("utf-8", pointers.begin(), pointers.end()));

    EXPECT_EQ(notes[0].Describe(), c.expected);
    EXPECT_EQ(notes[0].GetLyric(), lyric) << "the flags come from a copy of the lyric";
  }
}

TEST(UnknownLyricConverter, SkipsConvertedNotesAndConvertsEachOtherNoteOfTheRange) {
  std::vector<FakeNote> notes{FakeNote("a"), FakeNote("b"), FakeNote("c")};
  // This note has its info before Convert runs, so it must keep it unchanged while both neighbours
  // get the placeholder.
  notes[1].AddInfo({ScorePhonemeInfo("v", "b", 0)}, AnalysisLanguage::ENGLISH, "01");
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);

  UnknownLyricConverter().Convert("", pointers.begin(), pointers.end());

  EXPECT_EQ(notes[0].Describe(), "/xx/00@0:");
  EXPECT_EQ(notes[1].Describe(), "v/b/00@2:01");
  EXPECT_EQ(notes[2].Describe(), "/xx/00@0:");
}

TEST(UnknownLyricConverter, TakesEveryLanguageAndHasNoFlagText) {
  const UnknownLyricConverter converter;
  EXPECT_EQ(converter.GetSilStr(), "sil");
  for (int language = 0; language <= 6; ++language) {
    SCOPED_TRACE(language);
    // Starting from a text that is not empty shows that the call clears it, even with flags set
    // (0x13).
    std::string out = "old";
    EXPECT_TRUE(converter.IsSameLanguage(static_cast<AnalysisLanguage>(language)));
    EXPECT_TRUE(converter.GetLanguageDependentFlagStr(0x13, static_cast<AnalysisLanguage>(language), out));
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace dwsinger2
