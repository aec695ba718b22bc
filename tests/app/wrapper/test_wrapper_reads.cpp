/*
 * Checks what a wrapper returns when its curves, timing, global parameters and phoneme positions
 * are read. The wrapper tests sing a short song over the shared FakeEngine, read through the
 * wrapper, then compare both the result and the engine's call log, so a read that should stay
 * local is caught by an extra call. Refused reads are seen through empty output, a sentinel value
 * or the breadcrumbs. The last two tests need no engine: they match a note's comma-separated
 * phonemes against a sequence. At 120 bpm a second is 1920 ticks, or 192 coarse ticks, or 200
 * frames.
 */
#include <climits>

#include "app/document/song_limits.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

class WrapperReads : public WrapperTest {
 protected:
  // A sung song whose timing ends at 1 s: 192 coarse ticks at 120 bpm.
  void Sing(TestWrapper& wrapper) {
    // The timing has to be in the engine before the score is sung, because the last value sets the
    // synthesised length that the reads are clipped to.
    FakeEngine::Get().SetTiming({0.2, 0.4, 0.6, 0.8, 1.0});
    wrapper.SingScore();
  }
};

TEST_F(WrapperReads, StoredCurveReadsFollowTheSynthesisedLength) {
  TestWrapper wrapper(reporter_);
  std::vector<double>& c0 = wrapper.frame_parameter_changes_[0];
  c0 = {0.5, 0.5};
  // Starts non-empty, so that an empty result proves the read cleared it; the same seed is used in
  // the tests below.
  std::vector<double> out{1};

  // Before any synthesis the length is 0: nothing is read, and the stored curve keeps what was drawn.
  wrapper.GetFrameParameterInCoarseTicks(7, out, false, 0, 10, false);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(c0, (std::vector<double>{0.5, 0.5}));

  Sing(wrapper);
  // Drawn again after singing, so the cases below start from two known points whatever synthesis
  // did to the curve.
  c0 = {0.5, 0.5};
  struct Case {
    const char* name;
    int first;
    int count;
    size_t expected;
  };
  const Case untouched[] = {{"count 0", 0, 0, 0}, {"first -1", -1, 5, 0}, {"count -2", 0, -2, 0}};
  for (const Case& c : untouched) {
    SCOPED_TRACE(c.name);
    wrapper.GetFrameParameterInCoarseTicks(7, out, false, c.first, c.count, false);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(c0.size(), 2u);
  }
  // 192 is the length itself, one past the last readable coarse tick, 191.
  wrapper.GetFrameParameterInCoarseTicks(7, out, false, 192, 5, false);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(c0.size(), 2u) << "reads leave the stored curve as drawn";
  // Coarse tick 1 is the last drawn point; 2 and 3 lie within the song but past the stored points,
  // so they read as X without the curve growing.
  wrapper.GetFrameParameterInCoarseTicks(7, out, false, 1, 3, false);
  EXPECT_EQ(out, (std::vector<double>{0.5, X, X}));
  // Five are asked for from 190, but only 190 and 191 lie before the end at 192.
  wrapper.GetFrameParameterInCoarseTicks(7, out, false, 190, 5, false);
  EXPECT_EQ(out.size(), 2u);

  // Kind 11 has no stored curve, so the read is refused with a breadcrumb; the generated read in
  // the next test accepts the same kind.
  wrapper.GetFrameParameterInCoarseTicks(11, out, false, 0, 5, false);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Breadcrumbs().back(), (std::pair<std::string, std::string>{"Problem", "Invalid parameter type."}));
}

TEST_F(WrapperReads, GeneratedCurvesComeFromTheirEngineIdsWithTheWaitFlagNegated) {
  TestWrapper wrapper(reporter_);
  Sing(wrapper);
  // Pairs the kind a caller passes with the id the engine must receive. Kind 11 is the exception
  // that goes through unchanged.
  const std::pair<size_t, unsigned long> ids[] = {{6, 8301}, {7, 8302}, {8, 8303}, {9, 8304},
                                                  {10, 8305}, {12, 8306}, {11, 11}};
  for (const auto& [kind, id] : ids) {
    for (bool wait : {true, false}) {
      SCOPED_TRACE(testing::Message() << kind << (wait ? " waiting" : " polling"));
      std::vector<double> out;
      wrapper.GetFrameParameter(kind, out, true, 0.0, 0.5, wait);
      const FakeEngineCall call = FakeEngine::Get().Calls("GetParameters").back();
      // The engine's numbers are id, begin, end and a flag that is 0 when the caller waits and 1
      // when it does not.
      EXPECT_EQ(call.numbers, (std::vector<double>{static_cast<double>(id), 0.0, 0.5, wait ? 0.0 : 1.0}));
    }
  }
}

TEST_F(WrapperReads, RefusesBadWindowsWithoutAskingTheEngine) {
  TestWrapper wrapper(reporter_);
  Sing(wrapper);
  const size_t before = FakeEngine::Get().Calls().size();
  // In turn a negative begin, a negative end, an empty window and a reversed one. A negative end
  // in seconds is refused here, unlike the count of -1 in coarse ticks, which asks for an open
  // stretch.
  const std::pair<double, double> windows[] = {{-1, 1}, {0, -1}, {1, 1}, {2, 1}};
  for (const auto& [begin, end] : windows) {
    std::vector<double> out{1};
    wrapper.GetFrameParameter(8, out, true, begin, end, false);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(wrapper.GetFrameParameterValue(8, true, -1), -1e10);
  // Coarse ticks past the latest song clock, one whose clock would wrap round an int to tick 4 among them.
  for (const int tick : {MAX_SONG_CLOCK / 10 + 1, 429496730, INT_MAX}) {
    SCOPED_TRACE(tick);
    // 429496730 times 10 is 4294967300, which is 2^32 + 4. A check made after a 32-bit
    // multiplication would see clock 4 and let the read through.
    EXPECT_EQ(wrapper.GetFrameParameterValue(8, true, tick), -1e10);
    std::vector<double> out{1};
    wrapper.GetFrameParameterInCoarseTicks(8, out, true, tick, 5, false);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(FakeEngine::Get().Calls().size(), before);
}

TEST_F(WrapperReads, AnOpenGeneratedStretchCoversTwoAndAHalfSeconds) {
  TestWrapper wrapper(reporter_);
  Sing(wrapper);
  std::vector<double> frames(1000);
  // Each frame holds its own number, so a value that comes back tells which frame it was read
  // from.
  for (size_t f = 0; f < frames.size(); ++f) frames[f] = static_cast<double>(f);
  FakeEngine::Get().SetCurve(8303, frames);
  std::vector<double> out;
  wrapper.GetFrameParameterInCoarseTicks(8, out, true, 0, -1, false);
  const FakeEngineCall call = FakeEngine::Get().Calls("GetParameters").back();
  EXPECT_EQ(call.numbers[1], 0.0);
  EXPECT_EQ(call.numbers[2], 2.5);
  // Longer than the 192 coarse ticks of the song: a generated read is not clipped to the
  // synthesised length as a stored one is.
  EXPECT_EQ(out.size(), 480u);  // 2.5 s = 4800 ticks
  EXPECT_EQ(out.front(), 0.0);

  EXPECT_EQ(wrapper.GetFrameParameterValue(8, true, 96), 100.0);  // tick 960 = 0.5 s = frame 100
  // Aims at the third GetParameters call, after the stretch and the first single value; another
  // read added above would move the failure.
  FakeEngine::Get().SetStatus("GetParameters", 3, 5);
  EXPECT_EQ(wrapper.GetFrameParameterValue(8, true, 96), -1e10);
}

TEST_F(WrapperReads, TheFirstTimingReadDropsTheForcedTimingThenReadsTheEngines) {
  TestWrapper wrapper(reporter_);
  Sing(wrapper);
  const size_t before = FakeEngine::Get().Calls().size();
  std::vector<double> out;
  wrapper.GetElapsedTimeParameter(out, true);
  EXPECT_EQ(out, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
  std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  // Exactly two calls, in this order: the forced timing must be gone before the read, or the
  // engine would hand back the forced values as its own.
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before].op, "UnsetParameters");
  EXPECT_EQ(calls[before].numbers, std::vector<double>{1});
  EXPECT_EQ(calls[before + 1].op, "GetParameters");
  EXPECT_EQ(calls[before + 1].numbers[0], 1);

  // One value cannot fit five states, so the read returns the default and also puts it in
  // elapsed_time_. That is why changing element 0 next gives a full timing starting with 0.3.
  wrapper.elapsed_time_ = {0.1};
  wrapper.GetElapsedTimeParameter(out, false);
  EXPECT_EQ(out, wrapper.default_elapsed_time_);
  wrapper.elapsed_time_[0] = 0.3;
  wrapper.GetElapsedTimeParameter(out, false);
  EXPECT_EQ(out[0], 0.3);
  // The later reads were answered from default_elapsed_time_, without asking the engine again.
  EXPECT_EQ(FakeEngine::Get().Calls().size(), before + 2);
}

TEST_F(WrapperReads, ARefusedTimingReadLeavesNothing) {
  struct Case {
    const char* name;
    const char* op;
    const char* crumb;
  };
  const Case cases[] = {{"unset refused", "UnsetParameters", "Failed to unset parameter."},
                        {"read refused", "GetParameters", "Failed to get parameter."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Statuses and logged calls outlive a wrapper, so each case starts from a reset engine and
    // sings its song anew.
    FakeEngine::Get().Reset();
    TestWrapper wrapper(reporter_);
    Sing(wrapper);
    const size_t crumbsBefore = Breadcrumbs().size();
    FakeEngine::Get().SetStatus(c.op, 1, 6);
    std::vector<double> out{1};
    wrapper.GetElapsedTimeParameter(out, false);
    EXPECT_TRUE(out.empty());
    const Crumbs crumbs = Breadcrumbs();
    // The refused step leaves its own message and the caller adds a general one, so a refused read
    // shows the same text twice.
    EXPECT_EQ(Crumbs(crumbs.begin() + static_cast<std::ptrdiff_t>(crumbsBefore), crumbs.end()),
              (Crumbs{{"Normal", "GetElapsedTimeParameter"}, {"Problem", c.crumb}, {"Problem", "Failed to get parameter."}}));
    EXPECT_FALSE(wrapper.is_end_time_valid_);
  }
}

TEST_F(WrapperReads, GlobalParametersNeverThrow) {
  TestWrapper wrapper(reporter_);
  // Before the song is sung, values come from this tree by property name; a missing property or an
  // unknown id reads as 0.
  wrapper.global_parameters_.setProperty("GlobalTune", 1.5, nullptr);
  EXPECT_EQ(wrapper.GetGlobalParameter(GLOBAL_TUNE), 1.5);
  EXPECT_EQ(wrapper.GetGlobalParameter(GLOBAL_HUSKINESS), 0.0);
  EXPECT_EQ(wrapper.GetGlobalParameter(static_cast<DWGlobalParameterID>(5)), 0.0);
  EXPECT_FALSE(wrapper.IsGlobalParameterAvailable());

  Sing(wrapper);
  ASSERT_EQ(wrapper.singer_.SetGlobalVibratoAmplitudeRatio(2.0), 0u);
  // Once sung, the singer's value wins: the 1.5 still set in the tree is no longer read.
  EXPECT_EQ(wrapper.GetGlobalParameter(GLOBAL_TUNE), 0.0);
  EXPECT_EQ(wrapper.GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE), 2.0);

  FakeEngine::Get().SetStatus("GetGlobalInterpolationRatio", 1, 6);
  std::vector<double> ratios;
  wrapper.GetGlobalInterpolationRatio(ratios);
  EXPECT_EQ(Breadcrumbs().back(),
            (std::pair<std::string, std::string>{"Problem", "Failed to get global interpolation ratio"}));
}

juce::ValueTree PhonemeNote(int clock, const char* phonemes) {
  juce::ValueTree note = Note(clock, 480, "la");
  note.setProperty(ATTRIBUTE_PHONEME, phonemes, nullptr);
  return note;
}

// The two iterators go in as the whole range to search and, on success, come out as the bounds of
// the run. In the first case "a" matches at 0, "x" breaks the run, and the search finds "a,b" at 2
// and 3. A note before clock 3840, the end of the first measure, is not found even when its
// phoneme is present.
TEST_F(WrapperReads, FindsANotesPhonemesAsARun) {
  Score score;
  using Sequence = std::vector<std::string>;
  struct Case {
    const char* name;
    juce::ValueTree note;
    Sequence sequence;
    int index;  // -1: not found
    int count;
  };
  juce::ValueTree withoutPhoneme = Note(3840, 480, "la");
  // A lone byte of a multibyte character, which JUCE's tokeniser reads as "," and then steps back from.
  juce::ValueTree notUtf8 = Note(3840, 480, "la");
  notUtf8.setProperty(ATTRIBUTE_PHONEME, juce::String::fromUTF8("a,\xAC"), nullptr);
  const Case cases[] = {
      {"restarts after a broken run", PhonemeNote(3840, "a,b"), {"a", "x", "a", "b"}, 2, 2},
      {"one name", PhonemeNote(3840, "x"), {"a", "x", "a"}, 1, 1},
      {"sequence ends inside the run", PhonemeNote(3840, "a,b"), {"x", "a"}, -1, 0},
      {"absent", PhonemeNote(3840, "q"), {"a", "b"}, -1, 0},
      {"first measure", PhonemeNote(3839, "a"), {"a"}, -1, 0},
      {"no phoneme", withoutPhoneme, {"a"}, -1, 0},
      {"empty phoneme", PhonemeNote(3840, ""), {"a"}, -1, 0},
      {"not UTF-8", notUtf8, {"a", "\xAC"}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sequence sequence = c.sequence;
    auto first = sequence.begin();
    auto last = sequence.end();
    const bool found = FindPhonemeOfNote(score, c.note, first, last);
    EXPECT_EQ(found, c.index >= 0);
    if (found) {
      EXPECT_EQ(first - sequence.begin(), c.index);
      EXPECT_EQ(last - first, c.count);
    }
  }
}

// Each search starts where the previous note's run ended, otherwise all three "a" notes would be
// found at index 1. The note at clock 0 lies in the first measure, so it is not found and uses up
// nothing: the next takes 1, then 2, and "a,b" takes 3 and 4.
TEST_F(WrapperReads, LocatesEachNoteAfterTheRunsOfTheNotesBeforeIt) {
  Score score;
  for (const auto& [clock, phonemes] : {std::pair{0, "a"}, {3840, "a"}, {4800, "a"}, {5760, "a,b"}}) {
    ASSERT_TRUE(score.note_track_.AddEvent(PhonemeNote(clock, phonemes), nullptr));
  }
  const std::vector<std::string> sequence{"sil", "a", "a", "a", "b", "sil"};
  const std::pair<int, int> expected[] = {{-1, -1}, {1, 1}, {2, 1}, {3, 2}};
  for (int note = 0; note < 4; ++note) {
    SCOPED_TRACE(note);
    int index = -1;
    int count = -1;
    const bool found = GetPhonemeIndex(score, note, sequence, index, count);
    EXPECT_EQ(found, expected[note].first >= 0);
    if (found) {
      EXPECT_EQ(std::pair(index, count), expected[note]);
    }
  }
  int index = 0;
  int count = 0;
  // Note 4 is one past the last of the four.
  EXPECT_FALSE(GetPhonemeIndex(score, 4, sequence, index, count));
}

}  // namespace
}  // namespace dwtest
