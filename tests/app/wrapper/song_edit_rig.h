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

  static SongPicture Of(TestWrapper& wrapper) {
    SongPicture picture;
    const Score& score = wrapper.score_;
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
    return picture;
  }
  bool operator==(const SongPicture&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SongPicture& picture) {
  out << picture.song << "\ntiming:";
  for (double t : picture.timing) out << ' ' << t;
  for (const auto& curve : picture.curves) out << "\ncurve of " << curve.size();
  return out;
}

class SongEditTest : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    wrapper_.LoadVoice();
    wrapper_.undo_manager_ = &undo_;
    wrapper_.before_change_ = [this] { hooks_.push_back("before"); };
    wrapper_.after_change_ = [this] { hooks_.push_back("after"); };
    wrapper_.before_mark_change_ = [this](DWSingerWrapper*) { hooks_.push_back("before mark"); };
    wrapper_.after_mark_change_ = [this](DWSingerWrapper*) { hooks_.push_back("after mark"); };
  }

  // Adds the notes (without undo) and hands the song to the engine, whose timing becomes the user timing.
  void Sing(const std::vector<juce::ValueTree>& notes) {
    for (const juce::ValueTree& note : notes) ASSERT_TRUE(wrapper_.score_.note_track_.AddEvent(note, nullptr));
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

  // Clock and duration of every note.
  std::vector<std::pair<int, int>> NoteSpans() const {
    std::vector<std::pair<int, int>> spans;
    for (const juce::ValueTree& note : wrapper_.score_.note_track_.events_) {
      spans.emplace_back(note[ATTRIBUTE_CLOCK], note[ATTRIBUTE_DURATION]);
    }
    return spans;
  }

  // The clocks of a track's events.
  static std::vector<int> Clocks(const EventTrack& track) {
    std::vector<int> clocks;
    for (const juce::ValueTree& event : track.events_) clocks.push_back(event[ATTRIBUTE_CLOCK]);
    return clocks;
  }

  // Runs `edit` as one step named `transaction`, then undo, redo and undo, each bringing back its picture.
  void ExpectOneUndoableStep(const std::function<void()>& edit, const juce::String& transaction) {
    undo_.clearUndoHistory();
    const SongPicture before = SongPicture::Of(wrapper_);
    edit();
    EXPECT_EQ(undo_.getUndoDescription(), transaction);
    const SongPicture after = SongPicture::Of(wrapper_);
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(SongPicture::Of(wrapper_), before);
    EXPECT_FALSE(undo_.canUndo());
    ASSERT_TRUE(undo_.redo());
    EXPECT_TRUE(SongPicture::Of(wrapper_) == after);
    ASSERT_TRUE(undo_.undo());
    EXPECT_TRUE(SongPicture::Of(wrapper_) == before);
    ASSERT_TRUE(undo_.redo());
  }

  TestWrapper wrapper_{reporter_};
  juce::UndoManager undo_;
  std::vector<std::string> hooks_;
};

using Crumbs = std::vector<std::pair<std::string, std::string>>;

}  // namespace dwtest
