#pragma once

// A singer track document over the fake engine with its members in reach.

#include "app/wrapper/singer.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {

class TestSinger : public Singer {
 public:
  explicit TestSinger(std::unique_ptr<SentryWrapper>& reporter, TrackVariant variant = TrackVariant::STANDALONE)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, variant) {}
  using Singer::FillSingerData;
  using Singer::all_track_notes_map_;
  using Singer::analyzer_;
  using Singer::frame_parameter_changes_;
  using Singer::freeze_file_hash_;
  using Singer::freeze_file_path_;
  using Singer::freeze_reader_;
  using Singer::freeze_state_;
  using Singer::global_parameters_;
  using Singer::instance_id_;
  using Singer::is_rendering_to_file_;
  using Singer::default_elapsed_time_;
  using Singer::end_time_;
  using Singer::elapsed_time_;
  using Singer::is_checking_voice_hash_;
  using Singer::is_end_time_valid_;
  using Singer::is_analyzer_valid_;
  using Singer::synthesized_sample_count_;
  using Singer::last_error_;
  using Singer::neural_voice_;
  using Singer::pending_parameter_changes_;
  using Singer::phoneme_sequence_;
  using Singer::play_position_;
  using Singer::sampling_frequency_;
  using Singer::score_;
  using Singer::score_loader_;
  using Singer::singer_;
  using Singer::state_at_freeze_;
  using Singer::undo_manager_;
  using Singer::voice_hash_check_thread_;
  using Singer::voice_information_;
  using Singer::voice_language_id_;

  void LoadVoice() { LoadFakeVoice(*this); }
};

}  // namespace dwtest
