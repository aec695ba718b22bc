#include <functional>

#include "app/wrapper/duration_parameter_save.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

constexpr double TICK = 1.0 / 1920;  // seconds per tick at 120 bpm

int PhonemeIndex(const TestWrapper& wrapper, const std::string& name) {
  const auto& sequence = wrapper.phoneme_sequence_;
  return static_cast<int>(std::find(sequence.begin(), sequence.end(), name) - sequence.begin());
}

// The third state of a phoneme, in the timing the engine has now.
double ThirdState(TestWrapper& wrapper, const std::string& phoneme, bool reference) {
  std::vector<double> timing;
  wrapper.GetElapsedTimeParameter(timing, reference);
  return timing.at(static_cast<size_t>(5 * PhonemeIndex(wrapper, phoneme) + 2));
}

class CarryOver : public WrapperTest {
 protected:
  // "ab" at 4800 and "cd" at 5760, an eighth each; a's third state 10 ms later, c's 10 ms earlier.
  void Prepare(TestWrapper& wrapper) {
    wrapper.LoadVoice();
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(4800, 480, "ab"), nullptr));
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(5760, 480, "cd"), nullptr));
    ASSERT_TRUE(wrapper.SetScoreToDWSinger());
    std::vector<double> timing;
    wrapper.GetElapsedTimeParameter(timing, true);
    timing.at(static_cast<size_t>(5 * PhonemeIndex(wrapper, "a") + 2)) += 0.01;
    timing.at(static_cast<size_t>(5 * PhonemeIndex(wrapper, "c") + 2)) -= 0.01;
    ASSERT_TRUE(wrapper.SetElapsedTimeParameterToDWSinger(timing));
  }
};

TEST_F(CarryOver, FollowsEachNoteThroughTheEdit) {
  struct Case {
    const char* name;
    std::function<void(NoteTrack&, juce::UndoManager*)> edit;
    double aShift;  // expected distance of a's third state from its new reference, seconds
    double cShift;
  };
  const Case cases[] = {
      {"nothing changed", [](NoteTrack&, juce::UndoManager*) {}, 0.01, -0.01},
      {"a note added before", [](NoteTrack& notes, juce::UndoManager* um) { ASSERT_TRUE(notes.AddEvent(Note(3840, 480, "e"), um)); },
       0.01, -0.01},
      {"the later note moved", [](NoteTrack& notes, juce::UndoManager* um) {
         notes.events_.getChild(1).setProperty(ATTRIBUTE_CLOCK, 6240, um);
       }, 0.01, -0.01},
      {"the later note's lyric changed", [](NoteTrack& notes, juce::UndoManager* um) {
         notes.events_.getChild(1).setProperty(ATTRIBUTE_LYRIC, "cx", um);
       }, 0.01, 0.0},
      {"the later note lengthened", [](NoteTrack& notes, juce::UndoManager* um) {
         notes.events_.getChild(1).setProperty(ATTRIBUTE_DURATION, 960, um);
       }, 0.01, 0.0},
      {"the earlier note deleted", [](NoteTrack& notes, juce::UndoManager* um) { ASSERT_TRUE(notes.RemoveEvent(0, um)); }, 0.0, -0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    TestWrapper wrapper(reporter_);
    Prepare(wrapper);
    const double savedA = ThirdState(wrapper, "a", false);
    const double savedC = ThirdState(wrapper, "c", false);
    juce::UndoManager& history = *wrapper.undo_manager_;
    DurationParameterSave save(wrapper, 0);
    history.beginNewTransaction();
    c.edit(wrapper.GetScore().note_track_, &history);
    ASSERT_TRUE(wrapper.SetScoreToDWSinger());
    ASSERT_TRUE(save.perform());
    if (PhonemeIndex(wrapper, "a") < static_cast<int>(wrapper.phoneme_sequence_.size())) {
      EXPECT_NEAR(ThirdState(wrapper, "a", false) - ThirdState(wrapper, "a", true), c.aShift, TICK);
    }
    EXPECT_NEAR(ThirdState(wrapper, "c", false) - ThirdState(wrapper, "c", true), c.cShift, TICK);
    const std::vector<double> carried = wrapper.elapsed_time_;

    // Undo, redo, undo: the song goes back and forth, the snapshot pushes the saved and the carried timing.
    for (int round = 0; round < 3; ++round) {
      const bool undoing = round != 1;
      if (undoing) {
        history.undo();
      } else {
        history.redo();
      }
      ASSERT_TRUE(wrapper.SetScoreToDWSinger());
      ASSERT_TRUE(undoing ? save.undo() : save.perform());
      if (undoing) {
        EXPECT_EQ(ThirdState(wrapper, "a", false), savedA);
        EXPECT_EQ(ThirdState(wrapper, "c", false), savedC);
      } else {
        EXPECT_EQ(wrapper.elapsed_time_, carried);
      }
    }
  }
}

TEST_F(CarryOver, UneditedStatesTakeTheNewReferenceExactly) {
  TestWrapper wrapper(reporter_);
  Prepare(wrapper);
  DurationParameterSave save(wrapper, 0);
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 480, "e"), nullptr));
  ASSERT_TRUE(wrapper.SetScoreToDWSinger());
  ASSERT_TRUE(save.perform());
  std::vector<double> reference;
  wrapper.GetElapsedTimeParameter(reference, true);
  const int e = PhonemeIndex(wrapper, "e");
  for (int state = 5 * e; state < 5 * e + 5; ++state) EXPECT_EQ(wrapper.elapsed_time_[state], reference[state]);
}

TEST_F(CarryOver, AReplacedNoteTreeRefusesTheCarryOver) {
  TestWrapper wrapper(reporter_);
  Prepare(wrapper);
  DurationParameterSave save(wrapper, 0);
  // A tree swapped under the track bypasses the tracker, which still counts the two notes of the old one.
  juce::ValueTree replaced = wrapper.GetScore().note_track_.events_.createCopy();
  replaced.removeChild(0, nullptr);
  wrapper.GetScore().note_track_.events_ = replaced;
  ASSERT_TRUE(wrapper.SetScoreToDWSinger());
  const size_t pushes = FakeEngine::Get().Calls("SetParameters").size();
  EXPECT_FALSE(save.perform());
  EXPECT_EQ(FakeEngine::Get().Calls("SetParameters").size(), pushes);
}

TEST_F(CarryOver, LoadsOnlyStopFollowing) {
  TestWrapper wrapper(reporter_);
  Prepare(wrapper);
  DurationParameterSave save(wrapper, 1);
  const size_t calls = FakeEngine::Get().Calls().size();
  EXPECT_TRUE(save.perform());
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
}

TEST(DurationEvents, SplitsTheSequenceIntoNotesAndThePausesBeforeThem) {
  Score score;
  auto note = [](int clock, const char* phonemes) {
    juce::ValueTree n = Note(clock, 480, "la");
    n.setProperty(ATTRIBUTE_PHONEME, phonemes, nullptr);
    return n;
  };
  ASSERT_TRUE(score.note_track_.AddEvent(note(0, "x"), nullptr));  // first measure: part of the first pause
  ASSERT_TRUE(score.note_track_.AddEvent(note(3840, "a,b"), nullptr));
  ASSERT_TRUE(score.note_track_.AddEvent(note(4800, "c"), nullptr));
  std::vector<DurationParameterSave::Event> events;
  ASSERT_TRUE(DurationParameterSave::GetEventSequence({"sil", "x", "a", "q", "b", "pau", "c", "sil"}, score, events));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[0].is_pause);
  EXPECT_EQ(events[0].phonemes, juce::StringArray({"sil", "x"}));
  EXPECT_EQ(events[0].states, juce::Range<int>(0, 10));
  EXPECT_EQ(events[0].duration, 3840);
  EXPECT_EQ(events[1].states, juce::Range<int>(10, 25));  // "q" lies inside the note's run
  EXPECT_EQ(events[1].note_index, 1);
  EXPECT_EQ(events[2].clock, 4320);
  EXPECT_EQ(events[2].duration, 480);
  EXPECT_EQ(events[3].states, juce::Range<int>(30, 35));

  ASSERT_TRUE(score.note_track_.AddEvent(note(5760, "z"), nullptr));
  EXPECT_FALSE(DurationParameterSave::GetEventSequence({"sil", "a", "b", "c"}, score, events));
}

TEST(DurationEvents, PhonemeTextThatIsNotUtf8FindsNoEvents) {
  // Bytes of a multibyte character taken one by one: a lone 0xAC reads as "," to JUCE's tokeniser, which then
  // steps back before the token's start.
  const std::string lone = "\xAC";
  for (const std::string& bytes : {"a," + lone, lone, "\xE3\x83," + lone}) {
    SCOPED_TRACE(juce::String::toHexString(bytes.data(), static_cast<int>(bytes.size())));
    Score score;
    juce::ValueTree n = Note(3840, 480, "la");
    n.setProperty(ATTRIBUTE_PHONEME, juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())), nullptr);
    ASSERT_TRUE(score.note_track_.AddEvent(n, nullptr));
    std::vector<DurationParameterSave::Event> events;
    EXPECT_FALSE(DurationParameterSave::GetEventSequence({"sil", "a", lone, "sil"}, score, events));
  }
}

using AdjustTiming = WrapperTest;

TEST_F(AdjustTiming, CarriesSavedValuesOntoTodaysPhonemes) {
  TestWrapper wrapper(reporter_);
  wrapper.LoadVoice();
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 480, "ab"), nullptr));
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(4800, 480, "cd"), nullptr));
  ASSERT_TRUE(wrapper.SetScoreToDWSinger());  // sil a b pau c d sil
  Score saved;
  ASSERT_TRUE(saved.note_track_.AddEvent(Note(0, 480, "zz"), nullptr));  // first measure: skipped
  ASSERT_TRUE(saved.note_track_.AddEvent(Note(3840, 480, "ab"), nullptr));
  ASSERT_TRUE(saved.note_track_.AddEvent(Note(4800, 480, "cde"), nullptr));  // one phoneme more then
  // Saved timing over the saved song's sequence: sil z z pau a b pau c d e sil... as the fake analyses it.
  FakeEngine::Get().Reset();
  FakeEngine::Get().SetPhonemes("zz", {"z", "z"});
  std::vector<double> savedTiming(60);
  for (size_t i = 0; i < savedTiming.size(); ++i) savedTiming[i] = 100.0 + static_cast<double>(i);
  std::vector<double> timing(wrapper.phoneme_sequence_.size() * 5, 0.0);
  wrapper.AdjustElapsedTimeParameter(savedTiming, timing, saved, false);

  const int a = PhonemeIndex(wrapper, "a");
  const int c = PhonemeIndex(wrapper, "c");
  // "ab" kept its two phonemes: all ten values; "cd" became "cde": only the first value.
  EXPECT_NE(timing[5 * a], 0.0);
  EXPECT_NE(timing[5 * a + 9], 0.0);
  EXPECT_NE(timing[5 * c], 0.0);
  EXPECT_EQ(timing[5 * c + 1], 0.0);

  // A saved DW_DONT_OVERWRITE leaves the caller's value; through the tempo the value keeps its ticks.
  std::fill(savedTiming.begin(), savedTiming.end(), DW_DONT_OVERWRITE);
  std::fill(timing.begin(), timing.end(), 7.0);
  wrapper.AdjustElapsedTimeParameter(savedTiming, timing, saved, false);
  EXPECT_EQ(timing, std::vector<double>(timing.size(), 7.0));

  std::fill(savedTiming.begin(), savedTiming.end(), 1.0);
  ASSERT_TRUE(saved.tempo_track_->AddEvent(TempoTrack::CreateTempoMark(0, 60), nullptr));
  wrapper.AdjustElapsedTimeParameter(savedTiming, timing, saved, true);
  EXPECT_DOUBLE_EQ(timing[5 * a], 0.5);  // 1 s at 60 bpm is 960 ticks, 0.5 s at 120
}

}  // namespace
}  // namespace dwtest
