#pragma once

// A sung song over the fake engine for the song-wide edits: hooks recorded, an undo manager of the test's own,
// and a picture of notes, marks, timing and curves to compare across undo and redo.

#include <functional>
#include <string>
#include <vector>

#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {

// What an undo of a song edit must bring back.
struct SongPicture {
  juce::String song;
  std::vector<double> timing;
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves;
  juce::String globals;  // the global values and the voice record with its style ratios
  double shift = 0.0;

  template <typename Wrapper>
  static SongPicture Of(Wrapper& wrapper) {
    SongPicture picture;
    const Score& score = wrapper.GetScore();
    for (const EventTrack* track : std::initializer_list<const EventTrack*>{
             score.tempo_track_, score.time_signature_track_, score.key_track_, &score.dynamics_track_,
             &score.note_track_}) {
      juce::ValueTree events = track->events_.createCopy();
      // The analysis writes these without undo, and never clears them on notes of the unsung first measure.
      for (juce::ValueTree event : events) {
        event.removeProperty(ATTRIBUTE_PHONEME, nullptr);
        event.removeProperty(ATTRIBUTE_DEFAULT_PHONEME, nullptr);
      }
      picture.song += events.toXmlString();
    }
    wrapper.GetElapsedTimeParameter(picture.timing, false);
    picture.curves = wrapper.frame_parameter_changes_;
    // Entries without a user value at the end are as good as none: reads lengthen a curve with them.
    for (std::vector<double>& curve : picture.curves) {
      while (!curve.empty() && curve.back() == DW_DONT_OVERWRITE) curve.pop_back();
    }
    picture.globals = wrapper.global_parameters_.toXmlString() + wrapper.voice_information_.toXmlString();
    picture.shift = wrapper.GetVocoderLogF0Shift();
    return picture;
  }
  bool operator==(const SongPicture&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SongPicture& picture) {
  out << picture.song << "\ntiming:";
  for (double t : picture.timing) out << ' ' << t;
  for (const auto& curve : picture.curves) out << "\ncurve of " << curve.size();
  return out << "\n" << picture.globals << "\nshift " << picture.shift;
}

// Clock and duration of every note.
inline std::vector<std::pair<int, int>> NoteSpansOf(const Score& score) {
  std::vector<std::pair<int, int>> spans;
  for (const juce::ValueTree& note : score.note_track_.events_) {
    spans.emplace_back(note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION]);
  }
  return spans;
}

// Runs `edit` as one step named `transaction`, then undo, redo and undo, each bringing back its picture; ends
// redone.
template <typename Wrapper>
void ExpectUndoableStep(Wrapper& wrapper, juce::UndoManager& undo, const std::function<void()>& edit,
                        const juce::String& transaction) {
  undo.clearUndoHistory();
  const SongPicture before = SongPicture::Of(wrapper);
  edit();
  EXPECT_EQ(undo.getUndoDescription(), transaction);
  const SongPicture after = SongPicture::Of(wrapper);
  ASSERT_TRUE(undo.undo());
  EXPECT_EQ(SongPicture::Of(wrapper), before);
  EXPECT_FALSE(undo.canUndo());
  ASSERT_TRUE(undo.redo());
  EXPECT_TRUE(SongPicture::Of(wrapper) == after);
  ASSERT_TRUE(undo.undo());
  EXPECT_TRUE(SongPicture::Of(wrapper) == before);
  ASSERT_TRUE(undo.redo());
}

class SongEditTest : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    wrapper_.LoadVoice();
    wrapper_.undo_manager_ = &undo_;
    // The changes and mark changes the wrapper tells its track of, from here on.
    recorder_.on = [this](const std::string& notice) {
      if (notice != "voice set") hooks_.push_back(notice);
    };
  }

  // Adds the notes (without undo) and hands the song to the engine, whose timing becomes the user timing.
  void Sing(const std::vector<juce::ValueTree>& notes) {
    for (const juce::ValueTree& note : notes) ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(note, nullptr));
    ASSERT_TRUE(wrapper_.SetScoreToDWSinger());
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, true);
    ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
    undo_.clearUndoHistory();
    hooks_.clear();
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, false);
    return timing;
  }

  std::vector<std::pair<int, int>> NoteSpans() const { return NoteSpansOf(wrapper_.GetScore()); }

  // The clocks of a track's events.
  static std::vector<int> Clocks(const EventTrack& track) {
    std::vector<int> clocks;
    for (const juce::ValueTree& event : track.events_) clocks.push_back(event[ATTRIBUTE_CLOCK]);
    return clocks;
  }

  void ExpectOneUndoableStep(const std::function<void()>& edit, const juce::String& transaction) {
    ExpectUndoableStep(wrapper_, undo_, edit, transaction);
  }

  TestWrapper wrapper_{reporter_};
  juce::UndoManager undo_;
  TrackChangeRecorder recorder_{wrapper_};
  std::vector<std::string> hooks_;
};

using Crumbs = std::vector<std::pair<std::string, std::string>>;

}  // namespace dwtest
