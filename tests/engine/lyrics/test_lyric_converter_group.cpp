/*
 * Checks how a converter group shares a run of notes among its members, in the order they were
 * added. Each test builds fake notes and fake converters, adds the converters by address, calls
 * Convert on a vector of note pointers and then reads both sides: the pieces a converter was
 * handed and the syllables the notes now hold. A fake converter records its pieces in either case
 * but gives notes a syllable only after ConvertsAll. The last tests cover the queries, which go
 * through the same member order and fall back to a default.
 */
#include "engine/lyrics/dw_lyric_converter_group.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeConverter;
using dwtest::FakeNote;
using Pieces = std::vector<std::vector<std::string>>;

constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;

struct NoteShape {
  const char* lyric;
  AnalysisLanguage language;
  bool converted = false;  // holds a syllable before the call
};

// The Japanese member is added first, so it is offered the notes that name no language. In n1, e2,
// n3 the English note cuts the run, which gives it {n1} and {n3} and leaves {e2} for the English
// member.
TEST(LyricConverterGroup, EachMemberReceivesTheUnconvertedStretchesOfItsLanguages) {
  struct Case {
    const char* name;
    std::vector<NoteShape> notes;
    Pieces japanese_pieces;
    Pieces english_pieces;
  };
  const Case cases[] = {
      {"a foreign note splits the stretch",
       {{"j1", JA}, {"j2", JA}, {"e3", EN}, {"j4", JA}},
       {{"j1", "j2"}, {"j4"}},
       {{"e3"}}},
      {"notes naming no language go to the first member that converts them",
       {{"n1", NONE}, {"e2", EN}, {"n3", NONE}},
       {{"n1"}, {"n3"}},
       {{"e2"}}},
      {"converted notes close pieces for every member",
       {{"j1", JA}, {"done", NONE, true}, {"j3", JA}, {"e4", EN}, {"done", EN, true}, {"e6", EN}},
       {{"j1"}, {"j3"}},
       {{"e4"}, {"e6"}}},
      {"a range of converted notes gives no piece", {{"done", JA, true}, {"done", EN, true}}, {}, {}},
      {"an empty range gives no piece", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeNote> notes;
    for (const NoteShape& shape : c.notes) {
      FakeNote& note = notes.emplace_back(shape.lyric, shape.language);
      // An earlier syllable marks the note as converted. The count of one below then shows that no
      // member added a second.
      if (shape.converted) note.AddInfo({ScorePhonemeInfo("v", "a", 0)}, shape.language, "");
    }
    // Taken once the vector is full, because growth in the loop above may move the notes.
    std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
    FakeConverter japanese("A", {JA});
    FakeConverter english("B", {EN});
    japanese.ConvertsAll();
    english.ConvertsAll();
    LyricConverterGroup group;
    group.Add(&japanese);
    group.Add(&english);

    EXPECT_TRUE(group.Convert("utf-8", pointers.begin(), pointers.end()));

    EXPECT_EQ(japanese.Pieces(), c.japanese_pieces);
    EXPECT_EQ(english.Pieces(), c.english_pieces);
    for (const std::string& encoding : japanese.Encodings()) EXPECT_EQ(encoding, "utf-8");
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].Syllables().size(), 1u) << "note " << i << " converted once, or kept its syllable";
    }
  }
}

// The first member lacks ConvertsAll, so both notes are still unconverted when the second member's
// turn comes and it gets the same piece.
TEST(LyricConverterGroup, MembersThatConvertNothingLeaveTheNotesToLaterMembers) {
  std::vector<FakeNote> notes{FakeNote("a"), FakeNote("b", JA)};
  std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
  FakeConverter first("first", {JA});
  FakeConverter second("second", {JA});
  second.ConvertsAll();
  LyricConverterGroup group;
  group.Add(&first);
  group.Add(&second);

  group.Convert("", pointers.begin(), pointers.end());

  EXPECT_EQ(first.Pieces(), (Pieces{{"a", "b"}}));
  EXPECT_EQ(second.Pieces(), (Pieces{{"a", "b"}}));
  // The fake puts its own name where the phoneme goes, so the text tells which member converted
  // the note; 1 is the language it was given as.
  EXPECT_EQ(notes[1].Describe(), "v/second/00@1:");
}

TEST(LyricConverterGroup, RefusesANullMember) {
  LyricConverterGroup group;
  // A try block and not EXPECT_THROW, since the message is compared too.
  try {
    group.Add(nullptr);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "LyricConverterGroup::AddConf() NULL pointer");
  }
  // The refused member leaves no trace: the group answers as an empty one does.
  EXPECT_FALSE(group.IsSameLanguage(NONE));
  EXPECT_EQ(group.GetSilStr(), "sil");
}

// Korean comes first and so supplies the silence text, but it does not take English, so the flag
// text comes from the next member, e1. The later e2 takes English as well and is passed over.
TEST(LyricConverterGroup, QueriesTakeTheFirstMemberThatAnswers) {
  FakeConverter korean("k", {AnalysisLanguage::KOREAN});
  FakeConverter english("e1", {EN});
  FakeConverter english_too("e2", {EN});
  korean.SilStr("k-sil").FlagStr("k-flags");
  english.FlagStr("e1-flags");
  english_too.FlagStr("e2-flags");

  LyricConverterGroup empty;
  std::string out = "untouched";
  EXPECT_EQ(empty.GetSilStr(), "sil");
  EXPECT_FALSE(empty.IsSameLanguage(EN));
  EXPECT_FALSE(empty.GetLanguageDependentFlagStr(1, EN, out));
  EXPECT_EQ(out, "untouched");

  LyricConverterGroup group;
  group.Add(&korean);
  group.Add(&english);
  group.Add(&english_too);
  EXPECT_EQ(group.GetSilStr(), "k-sil");
  EXPECT_TRUE(group.IsSameLanguage(EN));
  EXPECT_FALSE(group.IsSameLanguage(JA));
  EXPECT_TRUE(group.GetLanguageDependentFlagStr(1, EN, out));
  EXPECT_EQ(out, "e1-flags");
  // Reset after the successful call, to show that a query without an answer leaves the output as
  // it was.
  out = "untouched";
  EXPECT_FALSE(group.GetLanguageDependentFlagStr(1, JA, out));
  EXPECT_EQ(out, "untouched");

  // The converters are locals of this test, so Clear must drop the pointers without deleting them.
  group.Clear();
  EXPECT_EQ(group.GetSilStr(), "sil");
  EXPECT_FALSE(group.IsSameLanguage(EN));
}

}  // namespace
}  // namespace dwsinger2
