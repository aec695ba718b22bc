/*
 * Checks how labelers for notes, syllables and phonemes turn score data into numbered label
 * fields. A note labeler collects one or more score pieces through AddNote, gets its syllables and
 * phonemes through AddInfo, and adds its length to the measure and phrase it is attached to.
 * SetLabel then writes the result through an adapter into a ScoreLabelData, which the tests read
 * back by a letter and a number; a field that was not set reads "xx". The helpers below build
 * pieces, labelers and field sets, so each test states only what differs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_score_label_adapters_internal.h"
#include "engine/score/dw_score_note_labeler.h"
#include "engine/score/dw_score_phoneme_labeler.h"
#include "engine/score/dw_score_syllable_labeler.h"

namespace dwsinger2 {
namespace {

ScoreNote Sung(int step, int octave, unsigned long ticks, const std::string& lyric = "la") {
  ScoreNote note;
  // A default ScoreNote is a rest, so a sung note has to clear the flag; Rest() below relies on
  // that default.
  note.SetRest(false);
  note.SetPitch(ScorePitch(step, octave, 0));
  note.SetDuration(ticks);
  note.SetLyric(lyric);
  return note;
}

ScoreNote Rest(unsigned long ticks) {
  ScoreNote note;
  note.SetDuration(ticks);
  return note;
}

std::unique_ptr<ScoreNoteLabeler> Labeler(const ScoreKey& key = ScoreKey()) {
  // The default beat is 4/4; only the key varies between tests.
  return std::make_unique<ScoreNoteLabeler>(ScoreBeat(), ScoreDynamics(), key);
}

ScorePhonemeInfo Phoneme(const std::string& type, const std::string& name, unsigned char flag = 0) {
  return ScorePhonemeInfo(type, name, flag);
}

// The note's own label fields.
std::unique_ptr<ScoreLabelData> NoteFields(const ScoreNoteLabeler& note) {
  auto data = std::make_unique<ScoreLabelData>();
  // The adapter writes into the data it is given, so the data is what outlives this function.
  detail::NoteLabel label(*data);
  note.SetLabel(label);
  return data;
}

// "name" per phoneme of the note, syllables joined by "|".
std::string Phonemes(const ScoreNoteLabeler& note) {
  std::string text;
  for (auto syllable = note.ChildBegin(); syllable != note.ChildEnd(); ++syllable) {
    // The bar is added only once text exists, so an empty first syllable leaves no mark, while an
    // empty later one shows as a trailing bar, as in "cl|".
    if (!text.empty()) text += "|";
    for (auto phoneme = (*syllable)->ChildBegin(); phoneme != (*syllable)->ChildEnd(); ++phoneme) {
      text += (*phoneme)->GetPhoneme();
    }
  }
  return text;
}

template <typename Call>
void ExpectMessage(Call call, const char* message) {
  try {
    call();
    // Without this failure a call that throws nothing would pass unnoticed. It is non-fatal and
    // does not throw, so the handler below is not entered because of it.
    ADD_FAILURE() << "no exception for " << message;
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(ScoreNoteLabelerTest, TiedPiecesMakeOneSingleNoteWithHarmonicMeanTempo) {
  auto note = Labeler();
  ScoreNote first = Sung(0, 4, 960, "ka");
  first.SetSyllabic(ScoreSyllabic::BEGIN);
  first.SetTieStart(true);
  ScoreNote second = Sung(0, 4, 960, "ra");
  second.SetSyllabic(ScoreSyllabic::END);
  second.SetTieStop(true);
  // The pieces last 0.5 s and 1.0 s. Two quarters in 1.5 s make 80 beats per minute, not the plain
  // average of 90, and the time field holds 150 hundredths of a second. Both pieces count as one
  // note.
  note->AddNote(first, 120.0);
  note->AddNote(second, 60.0);

  EXPECT_FALSE(note->IsRest());
  EXPECT_EQ(note->GetLyric(), "kara");
  EXPECT_EQ(note->GetSyllabic(), ScoreSyllabic::SINGLE);
  EXPECT_EQ(note->GetDuration(), 1920u);
  EXPECT_EQ(note->GetLength().GetCount(), 1u);
  EXPECT_DOUBLE_EQ(note->GetLength().GetTime(), 1.5);

  const auto data = NoteFields(*note);
  EXPECT_EQ(data->Get('e', 5), "80");
  EXPECT_EQ(data->Get('e', 7), "150");
  EXPECT_EQ(data->Get('e', 8), "48");
}

TEST(ScoreNoteLabelerTest, SyllabicRoleOfMergedPieces) {
  struct Case {
    const char* name;
    std::vector<ScoreSyllabic> roles;
    ScoreSyllabic expected;
  };
  const ScoreSyllabic S = ScoreSyllabic::SINGLE, B = ScoreSyllabic::BEGIN, M = ScoreSyllabic::MIDDLE,
                      E = ScoreSyllabic::END;
  // The roles combine from left to right: in the last row begin and end give single, and single
  // followed by middle gives middle. A lone piece keeps its role.
  const Case cases[] = {
      {"one piece", {M}, M},
      {"begin then end", {B, E}, S},
      {"end then begin", {E, B}, M},
      {"single then begin", {S, B}, B},
      {"middle then end", {M, E}, E},
      {"single then middle", {S, M}, M},
      {"begin then middle", {B, M}, B},
      {"begin, end, middle", {B, E, M}, M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto note = Labeler();
    for (const ScoreSyllabic& role : c.roles) {
      ScoreNote piece = Sung(0, 4, 480);
      piece.SetSyllabic(role);
      note->AddNote(piece, 120.0);
    }
    EXPECT_EQ(note->GetSyllabic(), c.expected);
  }
}

TEST(ScoreNoteLabelerTest, RelativePitchCountsFromTheKeysTonic) {
  struct Case {
    const char* name;
    ScoreKey key;
    ScorePitch pitch;
    const char* expected;
  };
  // The result is the pitch step minus the tonic's step, wrapped into 0 to 11, with the octave
  // dropped. For C in E flat major that is 0 - 3 = -3, which wraps to 9. The minor key with three
  // flats has C as its tonic and gives 0.
  const Case cases[] = {
      {"C4 in C minor", ScoreKey(ScoreMode::MINOR, -3), ScorePitch(0, 4, 0), "0"},
      {"C4 in E flat major", ScoreKey(ScoreMode::MAJOR, -3), ScorePitch(0, 4, 0), "9"},
      {"B3 in C major", ScoreKey(), ScorePitch(11, 3, 0), "11"},
      {"F#5 in D major", ScoreKey(ScoreMode::MAJOR, 2), ScorePitch(6, 5, 0), "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto note = Labeler(c.key);
    ScoreNote piece = Sung(0, 4, 960);
    piece.SetPitch(c.pitch);
    note->AddNote(piece, 120.0);
    EXPECT_EQ(NoteFields(*note)->Get('e', 2), c.expected);
  }
}

TEST(ScoreNoteLabelerTest, PitchDifferencesAreSetOnlyWhenGiven) {
  auto note = Labeler();
  note->AddNote(Sung(2, 4, 960), 120.0);
  auto unset = NoteFields(*note);
  EXPECT_EQ(unset->Get('e', 57), "xx");
  EXPECT_EQ(unset->Get('e', 58), "xx");
  // Differences are the neighbour minus this note in semitones, with "m" for minus and "p" for
  // plus. C4 lies 2 below D4, giving "m2", and D5 lies 12 above, giving "p12".
  note->SetPrevPitch(ScorePitch(0, 4, 0));
  note->SetNextPitch(ScorePitch(2, 5, 0));
  const auto data = NoteFields(*note);
  EXPECT_EQ(data->Get('e', 1), "D4");
  EXPECT_EQ(data->Get('e', 57), "m2");
  EXPECT_EQ(data->Get('e', 58), "p12");
}

TEST(ScoreNoteLabelerTest, PitchDifferenceBeyondAnIntIsRefused) {
  auto note = Labeler();
  note->AddNote(Sung(0, 4, 960), 120.0);
  // Twelve semitones per octave push these extreme octaves out of int range. The refused call
  // leaves the field unset, whereas 100000000 octaves make 1200000000 semitones, which still fits.
  EXPECT_THROW(note->SetPrevPitch(ScorePitch(0, std::numeric_limits<int>::max(), 0)), std::invalid_argument);
  EXPECT_THROW(note->SetNextPitch(ScorePitch(0, std::numeric_limits<int>::min(), 0)), std::invalid_argument);
  EXPECT_EQ(NoteFields(*note)->Get('e', 57), "xx");
  note->SetPrevPitch(ScorePitch(0, 4 + 100000000, 0));
  EXPECT_EQ(NoteFields(*note)->Get('e', 57), "p1200000000");
}

TEST(ScoreNoteLabelerTest, RestWritesNoPitchFields) {
  auto rest = Labeler();
  rest->AddNote(Rest(1920), 120.0);
  // A neighbour's pitch may be given to a rest, but no difference is written, since the rest has
  // no pitch of its own.
  rest->SetPrevPitch(ScorePitch(0, 4, 0));
  EXPECT_TRUE(rest->IsRest());
  EXPECT_FALSE(rest->IsConverted());
  // Adding phonemes is what marks the note as converted, even when the language is unknown.
  rest->AddInfo({Phoneme("p", "pau")}, AnalysisLanguage::UNKNOWN, "");
  EXPECT_TRUE(rest->IsConverted());

  const auto data = NoteFields(*rest);
  for (unsigned long number : {1UL, 2UL, 57UL, 58UL, 59UL, 60UL}) EXPECT_EQ(data->Get('e', number), "xx") << number;
  EXPECT_EQ(data->Get('e', 3), "0");
  EXPECT_EQ(data->Get('e', 4), "4/4");
  EXPECT_EQ(data->Get('e', 5), "120");
  EXPECT_EQ(data->Get('e', 6), "1");
  EXPECT_EQ(data->Get('e', 7), "100");
  EXPECT_EQ(data->Get('e', 28), "n");
}

TEST(ScoreNoteLabelerTest, NoteWithoutTicksLeavesTheTempoUnset) {
  auto note = Labeler();
  // With zero ticks there is no length to derive a tempo from, so that field stays unset while the
  // time is still written as 0.
  note->AddNote(Sung(0, 4, 0), 120.0);
  const auto data = NoteFields(*note);
  EXPECT_EQ(data->Get('e', 5), "xx");
  EXPECT_EQ(data->Get('e', 7), "0");
}

TEST(ScoreNoteLabelerTest, MeasureAndGroupsPlaceTheNoteAndCountIt) {
  ScoreLabelMeasure measure{ScoreBeat()};
  ScoreNoteGroup phrase;
  auto first = Labeler();
  // The measure is attached before the piece is added, and AddNote then extends its position. The
  // second labeler attaches after the first note was counted, so its own start is 960 ticks. The
  // phrase is attached afterwards and still receives both lengths; the later AddInfo adds its
  // syllable to it.
  first->SetMeasure(&measure);
  first->AddNote(Sung(0, 4, 960), 120.0);
  auto second = Labeler();
  second->SetMeasure(&measure);
  second->AddNote(Sung(2, 4, 480), 120.0);
  first->SetPhrase(&phrase);
  second->SetPhrase(&phrase);
  second->AddInfo({Phoneme("v", "a")}, AnalysisLanguage::JAPANESE, "");
  measure.SetMaxPosition(ScoreLabelPosition(3840, 120.0));

  EXPECT_EQ(measure.GetPosition().GetCount(), 2u);
  EXPECT_EQ(measure.GetPosition().GetDuration(), 1440u);
  EXPECT_EQ(second->GetMeasureIdx().GetDuration(), 960u);
  EXPECT_EQ(phrase.GetPosition().GetCount(), 2u);
  EXPECT_EQ(phrase.GetSyllableNum(), 1u);

  // The second note starts 960 ticks in. That is 25 percent of the measure's 3840 ticks, and 66
  // percent of the phrase's 1440, cut down from 66.7.
  const auto data = NoteFields(*second);
  EXPECT_EQ(data->Get('e', 10), "2");
  EXPECT_EQ(data->Get('e', 11), "1");
  EXPECT_EQ(data->Get('e', 12), "5");
  EXPECT_EQ(data->Get('e', 16), "25");
  EXPECT_EQ(data->Get('e', 18), "2");
  EXPECT_EQ(data->Get('e', 24), "66");
  EXPECT_EQ(data->Get('h', 1), "1");
  EXPECT_EQ(data->Get('h', 2), "2");

  // Detaching from the measure resets the note's place in it to zero.
  first->SetMeasure(nullptr);
  EXPECT_EQ(first->GetMeasureIdx().GetCount(), 0u);
}

TEST(ScoreNoteLabelerTest, SlurMarksOfThePiecesDecideInOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<bool, bool>> marks;  // start, stop per piece
    bool start;
    bool stop;
  };
  // A later mark replaces an earlier one, and a piece without marks changes nothing. When one
  // piece carries both, the start wins, so the two results are not both true in any row.
  const Case cases[] = {
      {"no marks", {{false, false}}, false, false},
      {"start", {{true, false}, {false, false}}, true, false},
      {"start then stop", {{true, false}, {false, true}}, false, true},
      {"stop then start", {{false, true}, {true, false}}, true, false},
      {"both on one piece", {{true, true}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto note = Labeler();
    for (const auto& [start, stop] : c.marks) {
      ScoreNote piece = Sung(0, 4, 480);
      piece.SetSlurStart(start);
      piece.SetSlurStop(stop);
      note->AddNote(piece, 120.0);
    }
    EXPECT_EQ(note->IsSlurStart(), c.start);
    EXPECT_EQ(note->IsSlurStop(), c.stop);
  }
}

TEST(ScoreNoteLabelerTest, AddInfoKeepsOrReplacesTheLanguage) {
  auto note = Labeler();
  ScoreNote piece = Sung(0, 4, 960);
  piece.SetLanguage(AnalysisLanguage::JAPANESE);
  note->AddNote(piece, 120.0);
  // An unknown language keeps the one taken from the piece, while a known one replaces it. The
  // empty phoneme list below still adds a syllable, so the count becomes 2 and the last phoneme
  // reads as the empty marker.
  note->AddInfo({Phoneme("v", "a")}, AnalysisLanguage::UNKNOWN, "");
  EXPECT_EQ(note->GetLanguage(), AnalysisLanguage::JAPANESE);
  note->AddInfo({}, AnalysisLanguage::ENGLISH, "12");
  EXPECT_EQ(note->GetLanguage(), AnalysisLanguage::ENGLISH);
  EXPECT_EQ(note->GetSyllableNum(), 2u);
  EXPECT_EQ(note->GetLastPhoneme(), ScorePhonemeLabeler::EMPTY_STR);
}

TEST(ScoreNoteLabelerTest, PhonemeEditsAtTheEndOfTheLastSyllable) {
  auto note = Labeler();
  note->AddNote(Sung(0, 4, 960), 120.0);
  // Before any syllable exists there is nothing to edit, so both calls leave the note as it is.
  note->PushBackPhoneme("b", "br");
  note->RemoveLastPhoneme();
  EXPECT_EQ(Phonemes(*note), "");

  note->AddInfo({Phoneme("c", "cl", 0x12)}, AnalysisLanguage::UNKNOWN, "");
  // The only phoneme of a syllable is kept; removal works once a second one has been pushed.
  note->RemoveLastPhoneme();
  EXPECT_EQ(Phonemes(*note), "cl");
  note->PushBackPhoneme("b", "br");
  EXPECT_EQ(Phonemes(*note), "clbr");
  EXPECT_EQ(note->GetLastPhoneme(), "br");
  // The pushed phoneme carries the flag 0x12 of the phoneme before it, although the call passes
  // none.
  EXPECT_EQ((*note->ChildBegin())->ChildBegin()[1]->GetScoreFlag(), 0x12);
  note->RemoveLastPhoneme();
  EXPECT_EQ(Phonemes(*note), "cl");

  note->AddInfo({}, AnalysisLanguage::UNKNOWN, "");
  // The last syllable is empty here, so the push has no phoneme to follow and adds nothing.
  note->PushBackPhoneme("b", "br");
  EXPECT_EQ(Phonemes(*note), "cl|");
}

TEST(ScoreNoteLabelerTest, MoveToCutsInsideAPiece) {
  ScoreLabelMeasure here{ScoreBeat()};
  ScoreLabelMeasure there{ScoreBeat()};
  auto note = Labeler();
  note->SetMeasure(&here);
  note->AddNote(Sung(0, 4, 960, "a"), 120.0);
  note->AddNote(Sung(0, 4, 960, "b"), 60.0);
  note->AddNote(Sung(0, 4, 960, "c"), 120.0);
  auto target = Labeler();
  target->SetMeasure(&there);

  // The cut at 1200 falls 240 ticks into the second piece. The note keeps 960 ticks at tempo 120
  // and 240 at 60, and the target receives the other 720 at 60 plus the third piece. The target's
  // measure gains 1680 ticks as one note, while the source's measure still holds 2880.
  note->MoveTo(*target, 1200);
  EXPECT_EQ(note->GetDuration(), 1200u);
  EXPECT_DOUBLE_EQ(note->GetLength().GetTime(), 0.5 + 240.0 / 960.0);
  EXPECT_EQ(note->GetLyric(), "abc");
  EXPECT_EQ(target->GetDuration(), 1680u);
  EXPECT_DOUBLE_EQ(target->GetLength().GetTime(), 720.0 / 960.0 + 0.5);
  EXPECT_EQ(target->GetLyric(), "bc");
  EXPECT_EQ(here.GetPosition().GetDuration(), 2880u);
  EXPECT_EQ(there.GetPosition().GetDuration(), 1680u);
  EXPECT_EQ(there.GetPosition().GetCount(), 1u);

  // A second move adds to what the target already has: 240 more ticks bring it from 1680 to 1920.
  note->MoveTo(*target, 960);
  EXPECT_EQ(note->GetDuration(), 960u);
  EXPECT_EQ(target->GetDuration(), 1920u);
}

TEST(ScoreNoteLabelerTest, PresetPronunciationIsTakenOutOfTheLyricOnce) {
  auto note = Labeler();
  note->AddNote(Sung(0, 4, 960, "la[l,a]"), 120.0);
  // The bracketed part is split at commas into phoneme names and removed from the lyric. A
  // repeated call finds no bracket left and still succeeds, but an unclosed bracket makes the call
  // fail.
  EXPECT_TRUE(note->AnalyzePresetPronunciation(nullptr));
  EXPECT_EQ(note->GetLyric(), "la");
  ASSERT_EQ(note->GetPresetPronunciation().size(), 1u);
  EXPECT_EQ(note->GetPresetPronunciation()[0], (std::vector<std::string>{"l", "a"}));
  EXPECT_TRUE(note->AnalyzePresetPronunciation(nullptr));

  auto open = Labeler();
  open->AddNote(Sung(0, 4, 960, "la[l,a"), 120.0);
  EXPECT_FALSE(open->AnalyzePresetPronunciation(nullptr));
}

TEST(ScoreNoteLabelerTest, LabelerWithoutPiecesRefusesQuestions) {
  auto note = Labeler();
  ExpectMessage([&] { note->IsRest(); }, "ScoreNoteLabeler::IsRest() data_list_ is NULL");
  ExpectMessage([&] { note->GetLyric(); }, "ScoreNoteLabeler::GetLyric() data_list_ is empty");
  ExpectMessage([&] { note->GetSyllabic(); }, "ScoreNoteLabeler::GetSyllabic() data_list_ is empty");
  ExpectMessage([&] { note->GetPitch(); }, "ScoreNoteLabeler::GetPitch() data_list_ is NULL");
  // The message names GetPitch because the setter reads this note's own pitch to form the
  // difference.
  ExpectMessage([&] { note->SetNextPitch(ScorePitch()); }, "ScoreNoteLabeler::GetPitch() data_list_ is NULL");
}

TEST(ScoreSyllableLabelerTest, VowelDistancesOfConsonants) {
  ScoreSyllableLabeler syllable(AnalysisLanguage::JAPANESE);
  for (const auto& [type, name] : std::vector<std::pair<std::string, std::string>>{
           {"c", "k"}, {"v", "a"}, {"c", "N"}, {"c", "t"}, {"v", "o"}, {"b", "br"}, {"c", "cl"}}) {
    syllable.AddChild(std::make_unique<ScorePhonemeLabeler>(Phoneme(type, name)));
  }
  // Positions and vowel distances are computed over the whole child list, so this comes after the
  // last AddChild.
  syllable.SetPhonemePositions();
  // from previous vowel, to next vowel
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"xx", "1"}, {"xx", "xx"}, {"1", "2"}, {"2", "1"}, {"xx", "xx"}, {"xx", "xx"}, {"2", "xx"}};
  size_t i = 0;
  for (auto phoneme = syllable.ChildBegin(); phoneme != syllable.ChildEnd(); ++phoneme, ++i) {
    SCOPED_TRACE(i);
    ScoreLabelData data;
    detail::CurrentPhonemeLabel label(data);
    (*phoneme)->SetLabel(label, OVERWRITE_NONE);
    // The place is counted from 1 at the front and down to 1 at the back, so the first of seven
    // gives 1 and 7.
    EXPECT_EQ(data.Get('p', 12), std::to_string(i + 1));
    EXPECT_EQ(data.Get('p', 13), std::to_string(7 - i));
    EXPECT_EQ(data.Get('p', 14), expected[i].first);
    EXPECT_EQ(data.Get('p', 15), expected[i].second);
  }
}

TEST(ScoreSyllableLabelerTest, WritesCountPlaceLanguageAndInformation) {
  ScoreSyllableLabeler syllable(AnalysisLanguage::ENGLISH);
  syllable.AddChild(std::make_unique<ScorePhonemeLabeler>(Phoneme("v", "ah")));
  // The index starts at 0: index 1 of 3 is written as 2 from the front and 3 - 1 = 2 from the
  // back.
  syllable.SetIdxInNote(1);
  syllable.SetNumInNote(3);
  syllable.SetInfo("1");
  ScoreLabelData data;
  detail::CurrentSyllableLabel label(data);
  syllable.SetLabel(label);
  EXPECT_EQ(data.Get('b', 1), "1");
  EXPECT_EQ(data.Get('b', 2), "2");
  EXPECT_EQ(data.Get('b', 3), "2");
  EXPECT_EQ(data.Get('b', 4), "ENG");
  EXPECT_EQ(data.Get('b', 5), "1");

  ScoreSyllableLabeler unknown(AnalysisLanguage::UNKNOWN);
  ScoreLabelData empty;
  detail::CurrentSyllableLabel empty_label(empty);
  unknown.SetLabel(empty_label);
  EXPECT_EQ(empty.Get('b', 4), "xx");
  EXPECT_EQ(empty.Get('b', 5), "xx");

  // An index beyond the number of syllables cannot give a place from the back, so it is refused.
  unknown.SetIdxInNote(2);
  unknown.SetNumInNote(1);
  ExpectMessage([&] { unknown.SetLabel(empty_label); }, "ScoreSyllableLabeler::SetLabel() num_in_note_ < idx_in_note_");
}

TEST(ScorePhonemeLabelerTest, OverwriteFlagTreatsTheDisableBit) {
  struct Case {
    const char* name;
    unsigned char flag;
    OverwriteEnableFlag overwrite;
    const char* expected;
  };
  // The disable bit is 0x10 and the field is two hexadecimal digits. Enabling turns 0x12 into 02,
  // disabling turns 0x02 into 12, and the other bits stay.
  const Case cases[] = {
      {"none keeps a set bit", 0x12, OVERWRITE_NONE, "12"},
      {"enable clears it", 0x12, OVERWRITE_ENABLE, "02"},
      {"disable sets it", 0x02, OVERWRITE_DISABLE, "12"},
      {"enable of a clear bit", 0x00, OVERWRITE_ENABLE, "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScorePhonemeLabeler phoneme(Phoneme("v", "a", c.flag));
    ScoreLabelData data;
    detail::NextPhonemeLabel label(data);
    phoneme.SetLabel(label, c.overwrite);
    EXPECT_EQ(data.Get('p', 5), "a");
    EXPECT_EQ(data.Get('p', 10), c.expected);
  }

  ScorePhonemeLabeler phoneme(Phoneme("v", "a"));
  ScoreLabelData data;
  detail::CurrentPhonemeLabel label(data);
  // A value outside the enumeration is refused rather than treated as one of the known modes.
  ExpectMessage([&] { phoneme.SetLabel(label, static_cast<OverwriteEnableFlag>(3)); },
                "ScorePhonemeLabeler::SetLabel() Overwrite enable flag is invalid");
  // The syllable's phoneme count was not set, so index 1 already exceeds it.
  phoneme.SetIdxInSyllable(1);
  ExpectMessage([&] { phoneme.SetLabel(label, OVERWRITE_NONE); },
                "ScorePhonemeLabeler::SetLabel() num_in_syllable_ < idx_in_syllable_");
}

}  // namespace
}  // namespace dwsinger2
