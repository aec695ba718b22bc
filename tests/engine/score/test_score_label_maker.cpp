#include "engine/score/dw_score_label_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>


namespace dwsinger2 {
namespace {

// Gives every sung note one syllable whose phonemes are its lyric split at "," (vowels "a" to "o"
// typed "v", others "c"); the lyric front then gives the rests their pause or silence.
class OneSyllableConverter : public ScoreConverter {
 public:
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override {
    for (ConvertableIterator it = first; it != last; ++it) {
      IConvertable& note = **it;
      // Rests are left for the base class call at the end, which gives them their phonemes. A note
      // already converted must not get a second syllable.
      if (note.IsRest() || note.IsConverted()) continue;
      std::vector<ScorePhonemeInfo> phonemes;
      std::istringstream lyric(note.GetLyric());
      // A trailing comma adds no empty phoneme: "k," gives just k. An empty lyric gives no
      // phonemes at all.
      for (std::string name; std::getline(lyric, name, ',');) {
        // One letter out of five counts as a vowel, so "N", "cl" or a merged "aaa" become
        // consonants.
        const bool vowel = name.size() == 1 && std::string("aeiou").find(name) != std::string::npos;
        phonemes.emplace_back(vowel ? ScorePhonemeInfo::TYPE_VOWEL : ScorePhonemeInfo::TYPE_CONSONANT, name, 0x10);
      }
      note.AddInfo(phonemes, AnalysisLanguage::JAPANESE, "");
    }
    return ScoreConverter::Convert(encoding, first, last);
  }
};

ScoreNote Sung(int step, unsigned long ticks, const std::string& lyric = "a") {
  ScoreNote note;
  // Needed because a fresh ScoreNote is a rest; Rest() below relies on that default.
  note.SetRest(false);
  note.SetPitch(ScorePitch(step, 4, 0));
  note.SetDuration(ticks);
  note.SetLyric(lyric);
  return note;
}

ScoreNote Rest(unsigned long ticks) {
  ScoreNote note;
  note.SetDuration(ticks);
  return note;
}

ScoreNote Tied(ScoreNote note, bool start, bool stop) {
  note.SetTieStart(start);
  note.SetTieStop(stop);
  return note;
}

// At tempo 120 a quarter is 960 / (16 x 120) = 0.5 s, and a 4/4 measure of 3840 ticks is 2 s.
constexpr unsigned long QUARTER = 960;
constexpr unsigned long MEASURE = 3840;

// Index of field (category, number) in a full singing context.
size_t FieldIndex(char category, unsigned long number) {
  // The sizes add up to the 118 fields of a full label. Field e10, for example, is 16 + 15 + 9 =
  // 40 for the categories before e, plus 10 - 1, so index 49. The number itself is not checked
  // against the category's size.
  const std::pair<char, size_t> sizes[] = {{'p', 16}, {'a', 5}, {'b', 5}, {'c', 5}, {'d', 9}, {'e', 60},
                                           {'f', 9},  {'g', 2}, {'h', 2}, {'i', 2}, {'j', 3}};
  size_t offset = 0;
  for (const auto& [letter, size] : sizes) {
    if (letter == category) return offset + number - 1;
    offset += size;
  }
  throw std::logic_error("unknown category");
}

const std::string& Field(const AnalyzedLabel& label, size_t i, char category, unsigned long number) {
  return label.GetContext(i)[FieldIndex(category, number)];
}

std::string Time(double seconds) {
  // An unset time prints as "-", so an entry without times reads "pau@---": a dash for the begin,
  // the separator and a dash for the end.
  if (seconds == LabelTime::NO_TIME) return "-";
  std::ostringstream out;
  out << seconds;
  return out.str();
}

// "name@begin-end" per phoneme, joined by blanks.
std::string Summary(const AnalyzedLabel& label) {
  std::string text;
  for (size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    if (i > 0) text += ' ';
    text += Field(label, i, 'p', 4) + "@" + Time(label.GetBeginTime(i)) + "-" + Time(label.GetEndTime(i));
  }
  return text;
}

struct Song {
  // The converter is declared before the maker that is built from it. The tempo mark goes in ahead
  // of any note, so it applies from the start of the song.
  explicit Song(bool split_rests = true) : maker(converter, split_rests) { maker.AddTempoMark(120.0); }

  AnalyzedLabel Output(int time_output = 1, OverwriteEnableFlag flag = OVERWRITE_NONE) {
    // Fix() may run once per maker, so a song can use Output() once; a further run has to call
    // OutputLabel() directly.
    maker.Fix();
    ScoreLabelMaker::LabelOutputOptions options;
    options.time_output_ = time_output;
    options.overwrite_enable_flag_ = flag;
    AnalyzedLabel label;
    maker.OutputLabel(label, options);
    return label;
  }

  OneSyllableConverter converter;
  ScoreLabelMaker maker;
};

TEST(ScoreLabelMakerTest, WorkedExampleFieldByField) {
  Song song;
  // The song opens with a sung note, so a rest of one measure is put in front of it: phoneme 0 is
  // that pause, a starts at 2 s, i at 2.5 s and the closing rest at 3 s.
  song.maker.AddNote(Sung(0, QUARTER, "a"));
  song.maker.AddNote(Sung(2, QUARTER, "i"));
  song.maker.AddNote(Rest(2 * QUARTER));
  const AnalyzedLabel label = song.Output(2);
  ASSERT_EQ(Summary(label), "pau@0-2 a@2-2.5 i@2.5-3 pau@3-4");

  struct Case {
    size_t phoneme;
    char category;
    unsigned long number;
    const char* expected;
  };
  // Phoneme 2, the i, is the second of three notes in its measure: e10 is 2 and e11 is 3 - 1 = 2.
  // It starts 0.5 s into a 2 s measure, which gives 5 and 15 tenths, 24 and 72 points, 25 and 75
  // percent. Field e57 compares the previous pitch with its own, C4 minus D4, hence m2; a rest as
  // neighbour leaves the pitch difference unset. Rests also have no place in a phrase, so e18 is
  // "xx" for phoneme 3.
  const Case cases[] = {
      {2, 'e', 10, "2"}, {2, 'e', 11, "2"},  {2, 'e', 12, "5"},  {2, 'e', 13, "15"}, {2, 'e', 14, "24"},
      {2, 'e', 15, "72"}, {2, 'e', 16, "25"}, {2, 'e', 17, "75"}, {2, 'e', 18, "2"},  {2, 'e', 19, "1"},
      {2, 'e', 20, "5"},  {2, 'e', 21, "5"},  {2, 'e', 22, "24"}, {2, 'e', 23, "24"}, {2, 'e', 24, "50"},
      {2, 'e', 25, "50"}, {2, 'e', 5, "120"}, {2, 'e', 7, "50"},  {2, 'e', 8, "24"},  {2, 'e', 57, "m2"},
      {2, 'e', 58, "xx"}, {2, 'd', 1, "C4"},  {2, 'h', 1, "2"},   {2, 'h', 2, "2"},   {2, 'g', 1, "xx"},
      {2, 'j', 1, "2"},   {2, 'j', 2, "2"},   {2, 'j', 3, "1"},   {2, 'p', 3, "a"},   {2, 'p', 5, "pau"},
      {3, 'e', 10, "3"},  {3, 'e', 11, "1"},  {3, 'e', 12, "10"}, {3, 'e', 13, "10"}, {3, 'e', 14, "48"},
      {3, 'e', 15, "48"}, {3, 'e', 18, "xx"}, {3, 'e', 57, "xx"}, {3, 'g', 1, "2"},   {3, 'g', 2, "2"},
      {3, 'p', 1, "p"},   {3, 'p', 4, "pau"}, {3, 'd', 1, "D4"},  {3, 'f', 1, "xx"},  {3, 'a', 4, "JPN"},
      {0, 'e', 10, "1"},  {0, 'e', 11, "1"},  {0, 'e', 12, "0"},  {0, 'e', 13, "20"}, {0, 'i', 1, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.category) + std::to_string(c.number) + " of phoneme " + std::to_string(c.phoneme));
    EXPECT_EQ(Field(label, c.phoneme, c.category, c.number), c.expected);
  }
}

TEST(ScoreLabelMakerTest, SongsBeginAndEndWithRests) {
  struct Case {
    const char* name;
    std::vector<ScoreNote> notes;
    const char* expected;
  };
  // A song that starts with a sung note gets a whole measure of rest in front. After a final sung
  // note the rest runs to the next barline, or for a whole measure if the note ends on one: a
  // ending at 2.5 s is filled up to 4 s, a ending at 4 s is followed by 4 to 6 s. A song that
  // already ends in a rest on a barline gets nothing more.
  const Case cases[] = {
      {"sung note first", {Sung(0, MEASURE)}, "pau@0-2 a@2-4 pau@4-6"},
      {"rest first", {Rest(QUARTER), Sung(0, 3 * QUARTER)}, "pau@0-0.5 a@0.5-2 pau@2-4"},
      {"ends inside a measure", {Rest(MEASURE), Sung(0, QUARTER)}, "pau@0-2 a@2-2.5 pau@2.5-4"},
      {"ends on a barline after a rest", {Rest(MEASURE), Sung(0, QUARTER), Rest(3 * QUARTER)}, "pau@0-2 a@2-2.5 pau@2.5-4"},
      {"rests merge", {Rest(QUARTER), Rest(QUARTER), Sung(0, 2 * QUARTER)}, "pau@0-1 a@1-2 pau@2-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song;
    for (const ScoreNote& note : c.notes) song.maker.AddNote(note);
    EXPECT_EQ(Summary(song.Output()), c.expected);
  }
}

TEST(ScoreLabelMakerTest, TiesMergeOnlyPiecesOfOnePitch) {
  struct Case {
    const char* name;
    std::vector<ScoreNote> notes;
    const char* expected;
  };
  // Joined notes add up their lengths and append their lyrics before conversion. "k," and "a"
  // become "k,a", two phonemes sharing 1 s, while three plain "a" become the single name "aaa"
  // over 1.5 s. A pitch change or a rest after the start mark keeps the notes apart.
  const Case cases[] = {
      {"tie of one pitch", {Tied(Sung(0, QUARTER, "k,"), true, false), Tied(Sung(0, QUARTER, "a"), false, true)},
       "pau@0-2 k@2-3 a@2-3 pau@3-4"},
      {"chain of three", {Tied(Sung(0, QUARTER), true, false), Tied(Sung(0, QUARTER), true, true), Tied(Sung(0, QUARTER), false, true)},
       "pau@0-2 aaa@2-3.5 pau@3.5-4"},
      {"tie to another pitch", {Tied(Sung(0, QUARTER), true, false), Tied(Sung(2, QUARTER, "i"), false, true)},
       "pau@0-2 a@2-2.5 i@2.5-3 pau@3-4"},
      {"tie followed by a rest", {Tied(Sung(0, QUARTER), true, false), Rest(QUARTER), Sung(0, QUARTER, "o")},
       "pau@0-2 a@2-2.5 pau@2.5-3 o@3-3.5 pau@3.5-4"},
      {"untied repeat", {Sung(0, QUARTER), Sung(0, QUARTER, "o")}, "pau@0-2 a@2-2.5 o@2.5-3 pau@3-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song;
    for (const ScoreNote& note : c.notes) song.maker.AddNote(note);
    EXPECT_EQ(Summary(song.Output()), c.expected);
  }
}

TEST(ScoreLabelMakerTest, LongRestsAreCutAtBarlines) {
  struct Case {
    const char* name;
    bool split;
    std::vector<ScoreNote> notes;
    const char* expected;
  };
  // A rest of two measures or more is cut once, on a barline, if the switch is on. Three measures
  // starting at 3 s end at 9 s and are cut at 6 s; the barlines at 4 and 8 s stay uncut. One and a
  // half measures remain whole.
  const Case cases[] = {
      {"two measures from a barline", true, {Rest(MEASURE), Sung(0, MEASURE), Rest(2 * MEASURE), Sung(2, MEASURE, "i")},
       "pau@0-2 a@2-4 pau@4-6 pau@6-8 i@8-10 pau@10-12"},
      {"three measures from mid-measure", true,
       {Rest(MEASURE), Sung(0, 2 * QUARTER), Rest(3 * MEASURE), Sung(2, 2 * QUARTER, "i")},
       "pau@0-2 a@2-3 pau@3-6 pau@6-9 i@9-10 pau@10-12"},
      {"kept whole", false, {Rest(MEASURE), Sung(0, 2 * QUARTER), Rest(3 * MEASURE), Sung(2, 2 * QUARTER, "i")},
       "pau@0-2 a@2-3 pau@3-9 i@9-10 pau@10-12"},
      {"one measure and a half stays", true, {Rest(MEASURE), Sung(0, 2 * QUARTER), Rest(MEASURE + 2 * QUARTER), Sung(2, MEASURE, "i")},
       "pau@0-2 a@2-3 pau@3-6 i@6-8 pau@8-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song(c.split);
    for (const ScoreNote& note : c.notes) song.maker.AddNote(note);
    EXPECT_EQ(Summary(song.Output()), c.expected);
  }
}

TEST(ScoreLabelMakerTest, CutRestAndLaterNotesKeepTheirMeasurePlaces) {
  Song song;
  song.maker.AddNote(Rest(MEASURE));
  song.maker.AddNote(Sung(0, 2 * QUARTER));
  song.maker.AddNote(Rest(3 * MEASURE));
  song.maker.AddNote(Sung(2, 2 * QUARTER, "i"));
  // Phonemes 0 to 4 are the opening pause, a, the two pieces of the long rest, and i.
  const AnalyzedLabel label = song.Output();
  // The rest's first piece runs on to the end of the next measure; the second begins on that
  // barline and runs half a measure into the one after, where the next note begins, first of its
  // measure, half a measure (1 s, 48 points) from the barline.
  EXPECT_EQ(Field(label, 2, 'e', 10), "2");
  EXPECT_EQ(Field(label, 2, 'e', 12), "10");
  EXPECT_EQ(Field(label, 3, 'e', 10), "1");
  EXPECT_EQ(Field(label, 3, 'e', 12), "0");
  EXPECT_EQ(Field(label, 4, 'e', 10), "1");
  EXPECT_EQ(Field(label, 4, 'e', 11), "1");
  EXPECT_EQ(Field(label, 4, 'e', 12), "10");
  EXPECT_EQ(Field(label, 4, 'e', 14), "48");
}

TEST(ScoreLabelMakerTest, DynamicMarksDuringATieTakeEffectAfterIt) {
  // Crescendo position field e41 of each sung note, in order.
  const auto starts = [](const AnalyzedLabel& label) {
    std::string text;
    for (size_t i = 0; i < label.GetNumPhonemes(); ++i) {
      // Pauses are recognised by their type "p" and left out, so the text holds sung notes only.
      if (Field(label, i, 'p', 1) == "p") continue;
      text += Field(label, i, 'e', 41) + "/" + Field(label, i, 'e', 42) + " ";
    }
    return text;
  };
  // The start mark arrives between the two halves of a tied note, which become one note. It
  // therefore counts from the following i, and the crescendo covers i and u: places 1 and 2, with
  // 2 and 1 notes left.
  Song started;
  started.maker.AddNote(Tied(Sung(0, QUARTER), true, false));
  started.maker.StartCrescendo();
  started.maker.AddNote(Tied(Sung(0, QUARTER), false, true));
  started.maker.AddNote(Sung(2, QUARTER, "i"));
  started.maker.AddNote(Sung(4, QUARTER, "u"));
  started.maker.StopCrescendo();
  started.maker.AddNote(Sung(5, QUARTER, "e"));
  EXPECT_EQ(starts(started.Output()), "xx/xx 1/2 2/1 xx/xx ");

  // The stop arrives inside the tied i, so that note still belongs to the crescendo as its second
  // member. The diminuendo waits for the tie to end as well and begins on u, phoneme 3.
  Song stopped;
  stopped.maker.AddNote(Rest(MEASURE));
  stopped.maker.StartCrescendo();
  stopped.maker.AddNote(Sung(0, QUARTER));
  stopped.maker.AddNote(Tied(Sung(2, QUARTER, "i"), true, false));
  stopped.maker.StopCrescendo();
  stopped.maker.StartDiminuendo();
  stopped.maker.AddNote(Tied(Sung(2, QUARTER, "i"), false, true));
  stopped.maker.AddNote(Sung(4, QUARTER, "u"));
  const AnalyzedLabel label = stopped.Output();
  EXPECT_EQ(starts(label), "1/2 2/1 xx/xx ");
  EXPECT_EQ(Field(label, 2, 'e', 49), "xx");
  EXPECT_EQ(Field(label, 3, 'e', 49), "1");
}

// Per sung phoneme, the given fields joined by "/", phonemes separated by blanks.
std::string SungFields(const AnalyzedLabel& label, const std::vector<std::pair<char, unsigned long>>& fields) {
  std::string text;
  for (size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    if (Field(label, i, 'p', 1) == "p") continue;
    if (!text.empty()) text += ' ';
    for (size_t f = 0; f < fields.size(); ++f) {
      text += (f > 0 ? "/" : "") + Field(label, i, fields[f].first, fields[f].second);
    }
  }
  return text;
}

TEST(ScoreLabelMakerTest, AccentDistancesRunBetweenRests) {
  // Accents fall on the first and third notes. From the first to the third are 2 notes, 1 s (10
  // tenths) and 48 points. The final e stands behind a rest, so it sees no accent on either side
  // even though two came before.
  Song song;
  ScoreNote accented = Sung(0, QUARTER);
  accented.SetAccent(true);
  song.maker.AddNote(accented);
  song.maker.AddNote(Sung(2, QUARTER, "i"));
  song.maker.AddNote(accented);
  song.maker.AddNote(Sung(4, QUARTER, "u"));
  song.maker.AddNote(Rest(QUARTER));
  song.maker.AddNote(Sung(5, QUARTER, "e"));
  // to next: count, tenths, points; from previous: the same; accent
  EXPECT_EQ(SungFields(song.Output(), {{'e', 29}, {'e', 31}, {'e', 33}, {'e', 30}, {'e', 32}, {'e', 34}, {'e', 59}}),
            "2/10/48/xx/xx/xx/1 1/5/24/1/5/24/0 xx/xx/xx/2/10/48/1 xx/xx/xx/1/5/24/0 xx/xx/xx/xx/xx/xx/0");
}

TEST(ScoreLabelMakerTest, BreathsAndRestsStartPhrasesAndSlursRunAcrossNotes) {
  Song song;
  ScoreNote first = Sung(0, QUARTER);
  // The breath ends a phrase just as a rest does: the song has the phrases a, i and "k,u" with one
  // syllable and one note each, hence 3 in the last column.
  first.SetBreathToNext(true);
  first.SetSlurStart(true);
  ScoreNote second = Sung(2, QUARTER, "i");
  second.SetSlurStop(true);
  song.maker.AddNote(first);
  song.maker.AddNote(second);
  song.maker.AddNote(Rest(QUARTER));
  song.maker.AddNote(Sung(4, QUARTER, "k,u"));
  const AnalyzedLabel label = song.Output();
  // previous, current and next phrase (syllables, notes); slur from previous and to next; song phrases
  EXPECT_EQ(SungFields(label, {{'g', 1}, {'h', 1}, {'h', 2}, {'i', 1}, {'e', 26}, {'e', 27}, {'j', 3}}),
            "xx/1/1/1/0/1/3 xx/1/1/1/0/1/3 1/1/1/1/1/0/3 1/1/1/xx/0/0/3 1/1/1/xx/0/0/3");
  EXPECT_EQ(Field(label, 2, 'p', 4), "br");
  EXPECT_EQ(label.GetLanguage(1), AnalysisLanguage::JAPANESE);
  EXPECT_EQ(label.GetLanguage(0), AnalysisLanguage::UNKNOWN);
}

TEST(ScoreLabelMakerTest, MonophoneLabelsHoldOnlyThePhoneme) {
  Song song;
  song.maker.AddNote(Sung(0, QUARTER, "k,a"));
  song.maker.Fix();
  ScoreLabelMaker::LabelOutputOptions options;
  options.monophone_ = true;
  AnalyzedLabel label;
  song.maker.OutputLabel(label, options);
  // The opening pause, k, a and the closing pause.
  ASSERT_EQ(label.GetNumPhonemes(), 4u);
  EXPECT_EQ(label.GetContext(1).GetFields(), std::vector<std::string>{"k"});
  // The default options write no times, unlike Song::Output(), which asks for them.
  EXPECT_EQ(label.GetBeginTime(1), LabelTime::NO_TIME);
}

TEST(ScoreLabelMakerTest, ClosureAtStaccatoAndBreathMarks) {
  ScoreNote staccato = Sung(0, QUARTER, "t,a");
  staccato.SetStaccato(true);
  ScoreNote staccato_cl = Sung(0, QUARTER, "a,cl");
  staccato_cl.SetStaccato(true);
  ScoreNote breath = Sung(0, QUARTER, "a,cl");
  breath.SetBreathToNext(true);
  ScoreNote breath_only_cl = Sung(0, QUARTER, "cl");
  breath_only_cl.SetBreathToNext(true);
  ScoreNote breath_vowel = Sung(0, QUARTER, "a");
  breath_vowel.SetBreathToNext(true);
  struct Case {
    const char* name;
    const char* configuration;
    ScoreNote first;
    bool rest_after;
    const char* expected;  // the first note's phonemes with their types
  };
  // A closure is added behind a staccato note, unless the note already ends in one or a rest
  // follows. A breath mark adds "br" under the same rest condition. With REMOVE_CL_BEFORE_BR it
  // takes the place of a final "cl", except where that is the note's sole phoneme, which would
  // otherwise vanish.
  const Case cases[] = {
      {"staccato, switch off", "", staccato, false, "t:c a:v"},
      {"staccato", "ADD_CL_AT_STACCATO=on", staccato, false, "t:c a:v cl:c"},
      {"staccato ending in cl", "ADD_CL_AT_STACCATO=on", staccato_cl, false, "a:v cl:c"},
      {"staccato before a rest", "ADD_CL_AT_STACCATO=on", staccato, true, "t:c a:v"},
      {"breath", "", breath_vowel, false, "a:v br:b"},
      {"breath after cl kept", "", breath, false, "a:v cl:c br:b"},
      {"breath replaces cl", "REMOVE_CL_BEFORE_BR=1", breath, false, "a:v br:b"},
      {"breath after the only cl", "REMOVE_CL_BEFORE_BR=1", breath_only_cl, false, "cl:c br:b"},
      {"breath before a rest", "", breath_vowel, true, "a:v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song;
    Configuration configuration;
    const std::string setting = c.configuration;
    // Splits "KEY=value" at the equals sign; an empty setting leaves the configuration without
    // keys, which must also be accepted.
    if (!setting.empty()) configuration.Set(setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1));
    ASSERT_TRUE(song.maker.SetConfiguration(configuration));
    song.maker.AddNote(c.first);
    if (c.rest_after) song.maker.AddNote(Rest(QUARTER));
    song.maker.AddNote(Sung(2, QUARTER, "i"));
    const AnalyzedLabel label = song.Output();
    std::string phonemes;
    // The first note begins at 2 s, behind the added pause, and time output 1 gives its begin to
    // each of its phonemes. The loop ends at the first phoneme that starts later and so collects
    // one note.
    for (size_t i = 1; i < label.GetNumPhonemes() && label.GetBeginTime(i) == 2.0; ++i) {
      phonemes += (phonemes.empty() ? "" : " ") + Field(label, i, 'p', 4) + ":" + Field(label, i, 'p', 1);
    }
    EXPECT_EQ(phonemes, c.expected);
  }
}

TEST(ScoreLabelMakerTest, ConfigurationValuesMustBeOnOrOff) {
  const OneSyllableConverter converter;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;
    bool accepted;
  };
  // Absent keys keep their defaults. Both keys are examined: a readable first value does not hide
  // an unreadable second one, and a number other than a plain switch value, such as 2, is refused.
  const Case cases[] = {
      {"absent", {}, true},
      {"on and off", {{"ADD_CL_AT_STACCATO", "true"}, {"REMOVE_CL_BEFORE_BR", "OFF"}}, true},
      {"first unreadable", {{"ADD_CL_AT_STACCATO", "maybe"}}, false},
      {"second unreadable", {{"ADD_CL_AT_STACCATO", "1"}, {"REMOVE_CL_BEFORE_BR", "2"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration configuration;
    for (const auto& [key, value] : c.values) configuration.Set(key, value);
    ScoreLabelMaker maker(converter, true);
    EXPECT_EQ(maker.SetConfiguration(configuration), c.accepted);
  }
}

TEST(ScoreLabelMakerTest, TimeOutputPatterns) {
  struct Case {
    int time_output;
    const char* expected;
  };
  // Pattern 0 writes no times. Pattern 1 gives each phoneme the full span of its note. Pattern 2
  // puts the begin on a note's first phoneme and the end on its last, so "k@2--" has a begin but
  // no end and a has neither; a note with one phoneme gets both.
  const Case cases[] = {
      {0, "pau@--- k@--- a@--- N@--- pau@---"},
      {1, "pau@0-2 k@2-3 a@2-3 N@2-3 pau@3-4"},
      {2, "pau@0-2 k@2-- a@--- N@--3 pau@3-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_output);
    Song song;
    song.maker.AddNote(Sung(0, 2 * QUARTER, "k,a,N"));
    EXPECT_EQ(Summary(song.Output(c.time_output)), c.expected);
  }
}

TEST(ScoreLabelMakerTest, NoteWithoutLabelsStillMovesTheTimeCursor) {
  Song song;
  // An empty lyric yields no phoneme, but the quarter still passes: i starts at 2.5 s, leaving a
  // gap from 2 s that no label covers.
  song.maker.AddNote(Sung(0, QUARTER, ""));
  song.maker.AddNote(Sung(2, QUARTER, "i"));
  EXPECT_EQ(Summary(song.Output(2)), "pau@0-2 i@2.5-3 pau@3-4");
}

TEST(ScoreLabelMakerTest, NotesWithoutLengthAreDropped) {
  Song song;
  // The empty rest does not count as the song's opening rest, so the one-measure pause is still
  // added. The empty note at the end likewise leaves the closing rest starting at 2.5 s.
  song.maker.AddNote(Rest(0));
  song.maker.AddNote(Sung(0, 0, "o"));
  song.maker.AddNote(Sung(0, QUARTER));
  song.maker.AddNote(Sung(2, 0, "o"));
  EXPECT_EQ(Summary(song.Output()), "pau@0-2 a@2-2.5 pau@2.5-4");
}

TEST(ScoreLabelMakerTest, OverwriteFlagReachesEveryPhoneme) {
  Song song;
  song.maker.AddNote(Sung(0, QUARTER, "k,a"));
  const AnalyzedLabel label = song.Output(2, OVERWRITE_ENABLE);
  // With overwriting enabled the flag field reads "00" for both phonemes. Under OVERWRITE_NONE
  // below it reads "10".
  EXPECT_EQ(Field(label, 1, 'p', 9), "00");
  EXPECT_EQ(Field(label, 1, 'p', 10), "00");
  Song kept;
  kept.maker.AddNote(Sung(0, QUARTER, "k,a"));
  EXPECT_EQ(Field(kept.Output(2, OVERWRITE_NONE), 1, 'p', 9), "10");
}

TEST(ScoreLabelMakerTest, EventsAfterFixAreRefused) {
  Song song;
  song.maker.AddNote(Sung(0, QUARTER));
  song.maker.Fix();
  // The cases capture this reference, so they act on the maker that has just been fixed.
  ScoreLabelMaker& maker = song.maker;
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // Each input method checks the state itself and names itself in the message. A second Fix() is
  // refused in the same way.
  const Case cases[] = {
      {[&] { maker.SetEncoding("utf-8"); }, "ScoreLabelMaker::SetEncoding() already fixed"},
      {[&] { maker.AddTempoMark(90.0); }, "ScoreLabelMaker::AddTempoMark() already fixed"},
      {[&] { maker.AddBeatMark(ScoreBeat(3, 4)); }, "ScoreLabelMaker::AddBeatMark() already fixed"},
      {[&] { maker.AddDynamicsMark(ScoreDynamics("f")); }, "ScoreLabelMaker::AddDynamicsMark() already fixed"},
      {[&] { maker.AddKeyMark(ScoreKey()); }, "ScoreLabelMaker::AddKeyMark() already fixed"},
      {[&] { maker.StartCrescendo(); }, "ScoreLabelMaker::StartCrescendo() already fixed"},
      {[&] { maker.StartDiminuendo(); }, "ScoreLabelMaker::StartDiminuendo() already fixed"},
      {[&] { maker.StopCrescendo(); }, "ScoreLabelMaker::StopCrescendo() already fixed"},
      {[&] { maker.StopDiminuendo(); }, "ScoreLabelMaker::StopDiminuendo() already fixed"},
      {[&] { maker.AddNote(Sung(0, QUARTER)); }, "ScoreLabelMaker::AddNote() already fixed"},
      {[&] { maker.Fix(); }, "ScoreLabelMaker::Fix() already fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ScoreLabelMakerTest, EmptySongGivesNoLabelsAndRunsRepeat) {
  Song empty;
  // Without notes there is nothing to put rests around, so no pause appears either.
  EXPECT_EQ(empty.Output().GetNumPhonemes(), 0u);

  Song song;
  song.maker.AddNote(Sung(0, QUARTER));
  AnalyzedLabel label = song.Output();
  // Output is appended to the label passed in: two runs of pause, a and pause make 6 phonemes, and
  // index 4 repeats index 1. The contexts agree even though this run writes no times, because
  // times are kept apart from the fields.
  song.maker.OutputLabel(label, ScoreLabelMaker::LabelOutputOptions());
  ASSERT_EQ(label.GetNumPhonemes(), 6u);
  EXPECT_EQ(label.GetContext(4).GetFields(), label.GetContext(1).GetFields());
}

TEST(ScoreLabelMakerTest, FailedOutputAppendsNothing) {
  Song song;
  // Comes after the mark of 120 and before the first note, so it is the tempo in force. It is
  // accepted here and refused only when a label needs it.
  song.maker.AddTempoMark(0.0);
  song.maker.AddNote(Sung(0, QUARTER));
  song.maker.Fix();
  AnalyzedLabel label;
  EXPECT_THROW(song.maker.OutputLabel(label, ScoreLabelMaker::LabelOutputOptions()), std::range_error);
  // The label gets its phonemes only after the whole run succeeds; a caller never sees half a
  // song.
  EXPECT_EQ(label.GetNumPhonemes(), 0u);
}

TEST(ScoreLabelMakerTest, MeasuresAndNotesBeyondTheTickRangeAreRefused) {
  const OneSyllableConverter converter;
  ScoreLabelMaker maker(converter, true);
  // A measure of 1/8192 would be 3840 / 8192, less than one tick. The next one would be 600000 x
  // 3840 = 2304000000 ticks, more than a signed 32-bit number can hold.
  EXPECT_THROW(maker.AddBeatMark(ScoreBeat(1, 8192)), std::invalid_argument);
  EXPECT_THROW(maker.AddBeatMark(ScoreBeat(600000, 1)), std::invalid_argument);
  EXPECT_THROW(maker.AddNote(Sung(0, 2147483648UL)), std::invalid_argument);
  // Cut to 32 bits this length would become 960, an ordinary quarter, so it has to be checked
  // before any narrowing.
  EXPECT_THROW(maker.AddNote(Rest(4294967296UL + QUARTER)), std::invalid_argument);
  // The refused calls leave no trace, and the maker goes on working.
  maker.AddBeatMark(ScoreBeat(3, 4));
  maker.AddNote(Sung(0, QUARTER));
  maker.Fix();
  AnalyzedLabel label;
  ScoreLabelMaker::LabelOutputOptions options;
  options.time_output_ = 1;
  maker.OutputLabel(label, options);
  // No tempo mark was given, and the times show a default of 100: a quarter lasts 960 / 1600 = 0.6
  // s and a 3/4 measure 1.8 s. The sung note ends at 2.4 s and the closing rest fills its measure
  // up to 3.6 s.
  EXPECT_EQ(Summary(label), "pau@0-1.8 a@1.8-2.4 pau@2.4-3.6");
}

}  // namespace
}  // namespace dwsinger2
