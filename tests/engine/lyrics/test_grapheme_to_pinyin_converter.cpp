/*
 * Runs hanzi lyrics through a real converter stage and checks which lyrics reach the stage behind
 * it. Fake notes go in as pointers, the stage swaps their hanzi for pinyin from a small table, and
 * a recording fake keeps the lyrics it is given, so the results are read from the fake and not
 * from the notes. The table must be loaded before anything is converted. Other checks call the
 * table lookup directly or ask about language and silence, which the next converter answers.
 */
#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"

#include <gtest/gtest.h>

#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeConverter;
using dwtest::FakeNote;
using Lyrics = std::vector<std::string>;

const ScoreSyllabic S = ScoreSyllabic::SINGLE;
const ScoreSyllabic B = ScoreSyllabic::BEGIN;
const ScoreSyllabic M = ScoreSyllabic::MIDDLE;
const ScoreSyllabic E = ScoreSyllabic::END;

struct Note {
  std::string lyric;
  ScoreSyllabic syllabic;
};

std::vector<FakeNote> MakeNotes(const std::vector<Note>& notes) {
  std::vector<FakeNote> fakes;
  for (const Note& note : notes) fakes.push_back(FakeNote(note.lyric, AnalysisLanguage::MANDARIN).Syllabic(note.syllabic));
  return fakes;
}

// A hanzi stage over a recording next converter.
struct Stage {
  explicit Stage(const std::string& table) {
    ConverterFromStringToInputStream stream(table);
    EXPECT_TRUE(converter.LoadTable(stream));
  }

  // The lyrics the next converter receives for the notes, in one call.
  Lyrics Convert(const std::vector<Note>& notes) {
    std::vector<FakeNote> fakes = MakeNotes(notes);
    std::vector<IConvertable*> pointers = dwtest::Pointers(fakes);
    EXPECT_TRUE(converter.Convert("utf-8", pointers.begin(), pointers.end()));
    EXPECT_EQ(next.Pieces().size(), 1u);
    // EXPECT_EQ does not stop the test, and back() on an empty vector is undefined.
    return next.Pieces().empty() ? Lyrics{} : next.Pieces().back();
  }

  FakeConverter next{"next", {AnalysisLanguage::MANDARIN}};
  GraphemeToPinyinConverter converter{next};
};

// Both 中 and 中国人 are keys, so a longest match can be told from a shorter one. 好 has no key of its
// own and is reached solely through 你好.
const std::string TABLE =
    "中国人 zhong1guo2ren2\n"
    "中 zhong1\n"
    "国 guo2\n"
    "你好 ni3hao3\n";

TEST(GraphemeToPinyinConverter, RewritesWordsAndPassesWhatTheTableLacks) {
  struct Case {
    const char* name;
    std::vector<Note> notes;
    Lyrics expected;
  };
  // 你好 split over 你, # and 好 shows the sharing: the first note takes the byte n, # passes as it
  // is, and the last note with text takes the remaining i3hao3. Blanks vanish from a note that
  // holds other text, yet a note of one blank keeps it.
  const Case cases[] = {
      {"a word of three notes matching one key gives one byte, one byte, the rest",
       {{"中", B}, {"国", M}, {"人", E}}, {"z", "h", "ong1guo2ren2"}},
      {"two keys on one note, then its flag marks", {{"国中#", S}}, {"guo2zhong1#"}},
      {"an inner blank", {{" 国 中$ ", S}}, {"guo2zhong1$"}},
      {"flag marks only", {{"#", S}}, {"#"}},
      {"an empty note passes unchanged", {{" ", S}, {"", S}}, {" ", ""}},
      {"an end-marked empty note closes no word, so a key matches across it",
       {{"你", B}, {"#", E}, {"好", S}}, {"n", "#", "i3hao3"}},
      {"typed pinyin passes with its marks", {{"ni3", B}, {"hao3#", E}}, {"ni3", "hao3#"}},
      {"a word still open at the range end is converted", {{"你", B}, {"好", M}}, {"n", "i3hao3"}},
      {"a grapheme the table lacks leaves the note's earlier pinyin without its marks", {{"中x#", S}}, {"zhong1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stage for each case, because Convert expects the next converter to have recorded
    // exactly one call.
    Stage stage(TABLE);
    EXPECT_EQ(stage.Convert(c.notes), c.expected);
  }
}

TEST(GraphemeToPinyinConverter, HandsTheNotesOnThroughWrappersThatReachTheNotes) {
  Stage stage(TABLE);
  stage.next.ConvertsAll();
  std::vector<FakeNote> notes = MakeNotes({{"中", S}, {"la", S}});
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  EXPECT_TRUE(stage.converter.Convert("enc", pointers.begin(), pointers.end()));
  EXPECT_EQ(stage.next.Encodings(), Lyrics{"enc"});
  EXPECT_EQ(notes[0].Describe(), "v/next/00@3:");
  EXPECT_EQ(notes[1].Describe(), "v/next/00@3:");
  // The notes' own lyrics stay as they were.
  EXPECT_EQ(notes[0].GetLyric(), "中");

  // The first call recorded two lyrics, so an empty last record proves that an empty range is
  // still handed on.
  EXPECT_TRUE(stage.converter.Convert("enc", pointers.end(), pointers.end()));
  EXPECT_EQ(stage.next.Pieces().back(), Lyrics{});
}

TEST(GraphemeToPinyinConverter, ForwardsTheLanguageQuestionsToTheNextConverter) {
  FakeConverter next("next", {AnalysisLanguage::TAIWANESE});
  next.SilStr("pau").FlagStr("x");
  GraphemeToPinyinConverter converter(next);
  EXPECT_EQ(converter.GetSilStr(), "pau");
  EXPECT_TRUE(converter.IsSameLanguage(AnalysisLanguage::TAIWANESE));
  EXPECT_FALSE(converter.IsSameLanguage(AnalysisLanguage::MANDARIN));
  std::string out;
  EXPECT_TRUE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::TAIWANESE, out));
  EXPECT_EQ(out, "x");
}

TEST(GraphemeToPinyinConverter, ConvertGraphemeTakesTheLongestKey) {
  Stage stage(TABLE);
  const GraphemeToPinyinConverter::Result word = stage.converter.ConvertGrapheme("中国人们");
  EXPECT_EQ(word.GetPinyin(), "zhong1guo2ren2");
  // Three characters of three UTF-8 bytes each: the length counts the input bytes matched, not
  // pinyin letters, and leaves 们 over.
  EXPECT_EQ(word.GetLength(), 9u);
  GraphemeToPinyinConverter::Result none = stage.converter.ConvertGrapheme("们");
  EXPECT_EQ(none.GetPinyin(), "");
  EXPECT_EQ(none.GetLength(), 0u);

  stage.converter.Clear();
  EXPECT_EQ(stage.converter.ConvertGrapheme("中").GetLength(), 0u);
}

}  // namespace
}  // namespace dwsinger2
