/*
 * Exercises two edits of the song a wrapper holds: opening empty measures at a clock, and turning
 * symbol characters in lyrics into note flags. The first fixture seeds marks at known clocks; its
 * tests sing notes, insert, and compare where notes, marks and curve values land, in several cases
 * undoing the step to get the earlier song back. The second puts a symbol table into the voice
 * record and reads lyrics and flags after the conversion. Clocks run at 960 a quarter, so a 4/4
 * measure takes 3840.
 */
#include <climits>

#include "app/document/song_limits.h"
#include "tests/app/wrapper/song_edit_rig.h"

namespace dwtest {
namespace {

// The notices a successful insertion has to raise, once each and in this order; a refused or idle
// one raises none.
const std::vector<std::string> MARK_HOOKS{"before mark", "after mark"};

class InsertMeasures : public SongEditTest {
 protected:
  // Each of the three tracks ends up with a mark at 0 and a later one whose new clock shows how
  // far the insertion moved it. The marks go in without an undo manager, so they add nothing to
  // the undo history.
  void SetUp() override {
    SongEditTest::SetUp();
    Score& score = wrapper_.GetScore();
    ASSERT_TRUE(score.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(1920, 90), nullptr));
    ASSERT_TRUE(score.key_track_->AddEvent(KeyTrack::CreateKeyMark(5760, 0, 2), nullptr));
    ASSERT_TRUE(score.dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(4800, 3), nullptr));
  }

  // A LogF0 curve over the whole song holding its own coarse tick.
  void DrawCurve() {
    std::vector<double>& curve = wrapper_.frame_parameter_changes_[1];
    // One entry per coarse tick of ten clocks: clock 1920 is entry 192. As an entry equals its own
    // index, a shifted value tells where it came from.
    curve.resize(static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks()));
    for (size_t k = 0; k < curve.size(); ++k) curve[k] = static_cast<double>(k);
    ASSERT_TRUE(wrapper_.SetFrameParametersToDWSinger());
  }
};

TEST_F(InsertMeasures, TwoMeasuresOpenAtTheMeasureStart) {
  // 2/4 first, so that 1920 starts the measure of 4/4 that holds 2000.
  ASSERT_TRUE(wrapper_.GetScore().time_signature_track_->ChangeEvent(0, TimeSignatureTrack::CreateBeatMark(0, 2, 4), nullptr));
  ASSERT_TRUE(wrapper_.GetScore().time_signature_track_->AddEvent(TimeSignatureTrack::CreateBeatMark(1920, 4, 4), nullptr));
  Sing({Note(1900, 20, "a"), Note(1920, 960, "b"), Note(3840, 960, "cd")});
  DrawCurve();
  const std::vector<double> before = wrapper_.frame_parameter_changes_[1];
  bool result = false;
  // Clock 2000 lies in the 4/4 measure that starts at 1920, so two measures of 3840 open there and
  // what starts at 1920 or later moves by 7680: 1920 becomes 9600 and 3840 becomes 11520. The note
  // at 1900 ends exactly at 1920 and stays.
  ExpectOneUndoableStep([&] { result = wrapper_.InsertMeasures(2000, 2); }, "Insert Measures");
  EXPECT_TRUE(result);
  EXPECT_EQ(hooks_, MARK_HOOKS);
  EXPECT_EQ(Clocks(*wrapper_.GetScore().time_signature_track_), (std::vector<int>{0, 9600}));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{1900, 20}, {9600, 960}, {11520, 960}}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().tempo_track_), (std::vector<int>{0, 9600}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().key_track_), (std::vector<int>{0, 13440}));
  EXPECT_EQ(Clocks(wrapper_.GetScore().dynamics_track_), (std::vector<int>{0, 12480}));
  const std::vector<double>& curve = wrapper_.frame_parameter_changes_[1];
  // Fatal if it fails, because the lines below read entries up to 1000 and would run off a shorter
  // curve.
  ASSERT_GT(curve.size(), 960u + 100u);
  EXPECT_EQ(curve[191], 191.0);
  // The gap is 7680 / 10 = 768 entries, 192 to 959, holding the marker X; the old entry 192 comes
  // next, at 960.
  EXPECT_TRUE(std::all_of(curve.begin() + 192, curve.begin() + 960, [](double v) { return v == X; }));
  EXPECT_EQ(curve[960], 192.0);
  EXPECT_EQ(curve[1000], 232.0);
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(wrapper_.frame_parameter_changes_[1], before);
}

TEST_F(InsertMeasures, TempoMarksTheHostOwnsStayWhereTheyAre) {
  Sing({Note(1920, 960, "a"), Note(3840, 960, "b")});
  // The third argument holds the tempo marks in place. Clock 1920 lies inside the first 4/4
  // measure, so the gap opens at 0: notes and the later key mark move by 3840 while the tempo mark
  // remains at 1920.
  ExpectOneUndoableStep([&] { EXPECT_TRUE(wrapper_.InsertMeasures(1920, 1, true)); }, "Insert Measure");
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{5760, 960}, {7680, 960}}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().tempo_track_), (std::vector<int>{0, 1920}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().key_track_), (std::vector<int>{0, 9600}));
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{1920, 960}, {3840, 960}}));
}

TEST_F(InsertMeasures, TheLengthComesFromTheSignatureAtTheClock) {
  struct Case {
    const char* name;
    int beats;
    int beatType;
    int clock;
    std::vector<std::pair<int, int>> spans;
  };
  // Both signatures make a measure of 2880 clocks, as 3 x 960 and as 6 x 480, and both clocks fall
  // in the measure that starts at 2880. Notes from there on move by 2880, so 5760 becomes 8640.
  const Case cases[] = {
      {"3/4", 3, 4, 3000, {{5760, 960}, {8640, 960}, {11520, 480}}},
      {"6/8", 6, 8, 2900, {{5760, 960}, {8640, 960}, {11520, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(wrapper_.GetScore().time_signature_track_->ChangeEvent(
        0, TimeSignatureTrack::CreateBeatMark(0, static_cast<unsigned long>(c.beats),
                                              static_cast<unsigned long>(c.beatType)), nullptr));
    // The undo that ends a round brings its notes back, so they are cleared before the same three
    // are sung again.
    wrapper_.GetScore().note_track_.Clear(nullptr);
    Sing({Note(2880, 960, "a"), Note(5760, 960, "b"), Note(8640, 480, "c")});
    ExpectOneUndoableStep([&] { EXPECT_TRUE(wrapper_.InsertMeasures(c.clock, 1)); }, "Insert Measure");
    EXPECT_EQ(NoteSpans(), c.spans);
    ASSERT_TRUE(undo_.undo());
  }
}

TEST_F(InsertMeasures, ASignatureAtTheInsertionMovesWithTheRest) {
  ASSERT_TRUE(wrapper_.GetScore().time_signature_track_->AddEvent(TimeSignatureTrack::CreateBeatMark(3840, 3, 4), nullptr));
  Sing({Note(3840, 960, "a"), Note(5760, 960, "b")});
  // Clock 3940 belongs to the 3/4 measure starting at 3840, so the signature mark sits right on
  // the insertion point and moves along with the note there: 3840 + 2880 = 6720.
  EXPECT_TRUE(wrapper_.InsertMeasures(3940, 1));
  // 2880 ticks from the 3/4 at the clock, inserted as measures of the 4/4 in force before it.
  EXPECT_EQ(Clocks(*wrapper_.GetScore().time_signature_track_), (std::vector<int>{0, 6720}));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{6720, 960}, {8640, 960}}));
}

TEST_F(InsertMeasures, AtClockZeroNotesMoveAndFirstMarksStay) {
  Sing({Note(0, 960, "a"), Note(3840, 960, "b")});
  // The marks at clock 0 stay so that the new first measure still has a tempo, signature, key and
  // dynamics in force; later marks move by 3840 like the notes.
  EXPECT_TRUE(wrapper_.InsertMeasures(0, 1));
  EXPECT_EQ(NoteSpans(), (std::vector<std::pair<int, int>>{{3840, 960}, {7680, 960}}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().tempo_track_), (std::vector<int>{0, 5760}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().time_signature_track_), (std::vector<int>{0}));
  EXPECT_EQ(Clocks(*wrapper_.GetScore().key_track_), (std::vector<int>{0, 9600}));
  EXPECT_EQ(Clocks(wrapper_.GetScore().dynamics_track_), (std::vector<int>{0, 8640}));
}

TEST_F(InsertMeasures, RefusedOrIdleInsertionsChangeNothing) {
  Sing({Note(3840, 960, "a")});
  const int last = wrapper_.GetScore().GetLastClock();
  struct Case {
    const char* name;
    int clock;
    unsigned long count;
    bool result;
    Crumbs problems;
  };
  // The computed counts are the smallest that overshoot: with 10000 clocks left, 10000 / 3840 + 1
  // = 3 measures would take 11520. ULONG_MAX covers a count whose product with the measure length
  // overflows. A clock past the end is not an error: the call returns true and changes nothing.
  const Case cases[] = {
      {"past the end", 100000, 1, true, {}},
      {"negative clock", -1, 1, false, {{"Problem", "Failed to insert measure."}}},
      {"one measure too many for an int clock", 3840, static_cast<unsigned long>((INT_MAX - last) / 3840 + 1), false,
       {{"Problem", "Failed to insert measure."}}},
      {"one measure too many for the latest clock", 3840,
       static_cast<unsigned long>((MAX_SONG_CLOCK - last) / 3840 + 1), false, {{"Problem", "Failed to insert measure."}}},
      {"the largest count", 3840, ULONG_MAX, false, {{"Problem", "Failed to insert measure."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongPicture before = SongPicture::Of(wrapper_);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_EQ(wrapper_.InsertMeasures(c.clock, c.count), c.result);
    // The entry at the old size is the first one this call adds, so the call is logged even when
    // it is refused or has nothing to do.
    EXPECT_EQ(Breadcrumbs().at(crumbs), (std::pair<std::string, std::string>{"Normal", "InsertMeasures"}));
    EXPECT_EQ(ProblemsSince(crumbs), c.problems);
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_TRUE(hooks_.empty());
    EXPECT_TRUE(SongPicture::Of(wrapper_) == before);
  }
}

class SpecialSymbols : public SongEditTest {
 protected:
  // The table mixes the shapes the conversion must cope with: a list with an empty entry, a list
  // of nothing else, and a plain string in place of a list. The notes land at 3840, 7680, 11520
  // and 15360, because the child count grows with each AddEvent.
  void SetUp() override {
    SongEditTest::SetUp();
    juce::ValueTree symbols(TAG_SPECIAL_SYMBOL);
    symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_BREATHY, juce::Array<juce::var>{"", "ab", "c"}, nullptr);
    // An empty symbol stands for nothing: it would otherwise be found in every lyric.
    symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_EXHALE, juce::Array<juce::var>{""}, nullptr);
    symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER, "z", nullptr);  // not a list: never looked at
    symbols.setProperty(ATTRIBUTE_SPECIAL_SYMBOL_SOFT, juce::Array<juce::var>{"y"}, nullptr);
    wrapper_.voice_information_.appendChild(symbols, nullptr);
    for (const char* lyric : {"abxa$cyb", "@$", "", "zq"}) {
      ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(
          Note(3840 * (1 + wrapper_.GetScore().note_track_.events_.getNumChildren()), 960, lyric), nullptr));
    }
  }

  std::vector<juce::String> Lyrics() const {
    std::vector<juce::String> lyrics;
    for (const juce::ValueTree& note : wrapper_.GetScore().note_track_.events_) lyrics.push_back(note[ATTRIBUTE_LYRIC]);
    return lyrics;
  }
};

TEST_F(SpecialSymbols, SymbolsBecomeFlagsAndSpecialCharactersGo) {
  const juce::String songBefore = wrapper_.GetScore().note_track_.events_.toXmlString();
  // The first lyric loses its a's and b's to the breathy symbol, its y to the soft one, and the
  // special character $, which leaves xc.
  wrapper_.ConvertSpecialSymbols(&undo_, false);
  // "ab" takes every a and b; "c" of the same group is not looked for; "y" then goes as the soft symbol.
  EXPECT_EQ(Lyrics(), (std::vector<juce::String>{"xc", "", "", "zq"}));
  const juce::ValueTree first = wrapper_.GetScore().note_track_.events_.getChild(0);
  EXPECT_TRUE(static_cast<bool>(first[ATTRIBUTE_SPECIAL_SYMBOL_BREATHY]));
  EXPECT_TRUE(static_cast<bool>(first[ATTRIBUTE_SPECIAL_SYMBOL_SOFT]));
  EXPECT_FALSE(first.hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER));
  EXPECT_FALSE(first.hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_EXHALE));
  EXPECT_FALSE(wrapper_.GetScore().note_track_.events_.getChild(3).hasProperty(ATTRIBUTE_SPECIAL_SYMBOL_WHISPER));
  EXPECT_TRUE(hooks_.empty());
  while (undo_.canUndo()) undo_.undo();
  // Compared as XML, so a flag left behind on a note would show up as well as a changed lyric.
  EXPECT_EQ(wrapper_.GetScore().note_track_.events_.toXmlString(), songBefore);
}

TEST_F(SpecialSymbols, WithoutUndoOrVoiceRecord) {
  wrapper_.ConvertSpecialSymbols(nullptr, true);
  EXPECT_FALSE(undo_.canUndo());
  EXPECT_EQ(Lyrics(), (std::vector<juce::String>{"xc", "", "", "zq"}));

  wrapper_.GetScore().note_track_.events_.getChild(0).setProperty(ATTRIBUTE_LYRIC, "ab%c", nullptr);
  // An invalid tree has no symbol table, so a and b now stay in the lyric. The special % still
  // goes, since that step does not depend on the voice.
  wrapper_.voice_information_ = juce::ValueTree();
  wrapper_.ConvertSpecialSymbols(&undo_, false);
  EXPECT_EQ(Lyrics().front(), "abc");
}

}  // namespace
}  // namespace dwtest
