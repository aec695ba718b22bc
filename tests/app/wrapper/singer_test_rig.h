/*
 * Republishes inherited members of Singer through using-declarations, so that tests can read and
 * set its state directly, and builds saved plug-in states. SavedPluginState fills a short-lived
 * track, lets it write its own state tree and then edits that tree, so a test starts from the
 * layout the track itself writes.
 */
#pragma once

// A singer track document over the fake engine with its members in reach.

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/wrapper/singer.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {

class TestSinger : public Singer {
 public:
  explicit TestSinger(std::unique_ptr<SentryWrapper>& reporter, TrackVariant variant = TrackVariant::STANDALONE)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, variant) {}
  using Singer::FillSingerData;
  using Singer::analyzer_;
  using Singer::frame_parameter_changes_;
  using Singer::freeze_file_hash_;
  using Singer::freeze_file_path_;
  using Singer::freeze_reader_;
  using Singer::freeze_state_;
  using Singer::global_parameters_;
  using Singer::is_rendering_to_file_;
  using Singer::default_elapsed_time_;
  using Singer::end_time_;
  using Singer::elapsed_time_;
  using Singer::is_checking_voice_hash_;
  using Singer::is_end_time_valid_;
  using Singer::KnownSampleCount;
  using Singer::is_analyzer_valid_;
  using Singer::synthesized_sample_count_;
  using Singer::neural_voice_;
  using Singer::pending_parameter_changes_;
  using Singer::phoneme_sequence_;
  using Singer::play_position_;
  using Singer::sampling_frequency_;
  using Singer::singer_;
  using Singer::state_at_freeze_;
  using Singer::undo_manager_;
  using Singer::voice_hash_check_thread_;
  using Singer::MapFreezeFile;
  using Singer::voice_information_;
  using Singer::voice_language_id_;

  void LoadVoice() { LoadFakeVoice(*this); }
};

// A plug-in track's saved state with quarter notes at the given clocks, the voice when given and the tuning `shift`,
// as a track of `variant` writes it.
inline juce::ValueTree SavedPluginState(TrackVariant variant, const std::vector<std::pair<int, const char*>>& notes,
                                        const juce::ValueTree& voice, double shift) {
  // An empty reporter is enough here. It is declared before the track, which is built on a
  // reference to it, and so is destroyed after it.
  std::unique_ptr<SentryWrapper> none;
  TestSinger track(none, variant);
  // EXPECT rather than ASSERT, because a failing ASSERT_TRUE returns without a value and this
  // function must return a tree.
  for (const auto& [clock, lyric] : notes) EXPECT_TRUE(track.GetScore().note_track_.AddEvent(Note(clock, 960, lyric), nullptr));
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  track.AddStateInformation(state, false);
  // The state tree starts empty, so the child looked up here exists only once AddStateInformation
  // has run.
  state.getChildWithName(TAG_PARAMETER).setProperty(ATTRIBUTE_VOCODER_LOGF0, shift, nullptr);
  // A ValueTree can have only one parent; the copy leaves the caller's voice free for further
  // states.
  if (voice.isValid()) state.appendChild(voice.createCopy(), nullptr);
  return state;
}

}  // namespace dwtest
