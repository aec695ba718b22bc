#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_model.h"
#include "engine/parameters/dw_hmm_voice_modifier.h"
#include "engine/parameters/dw_stream_position.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// The duration models of a voice: state durations (one value per state), phoneme durations and the two
// realignment models (one value each), with the voice modifications of state and phoneme durations.
class HmmDuration : public IStreamable {
 public:
  // The pool must outlive the duration.
  explicit HmmDuration(LabelPatternPool& pool)
      : state_model_(pool), phoneme_model_(pool), realignment_c_model_(pool), realignment_s_model_(pool), pool_(pool) {}

  // Loads the pairs "DURATION_PDF"/"DURATION_TREE" (vector length = number of states), "PDURATION_…",
  // "REALIGNMENT_C_…" and "REALIGNMENT_S_…" (vector length 1). A pair that is wholly absent leaves its model
  // empty; false when only one key of a pair is present, a key has other than one range, a model does not
  // load, or a modifier reaches outside the vectors of its model.
  bool Load(IInputRandomAccessStream& file, bool enciphered,
            const std::map<std::string, std::vector<StreamPosition>>& positions, unsigned long number_of_states);

  // The duration takes ownership.
  void PushBackModifier(HmmVoiceModifier* modifier) { modifiers_.emplace_back(modifier); }
  void PushBackPhonemeModifier(HmmVoiceModifier* modifier) { phoneme_modifiers_.emplace_back(modifier); }
  void Clear();

  const HmmModel& GetStateModel() const { return state_model_; }
  const HmmModel& GetPhonemeModel() const { return phoneme_model_; }
  const HmmModel& GetRealignmentCModel() const { return realignment_c_model_; }
  const HmmModel& GetRealignmentSModel() const { return realignment_s_model_; }
  const HmmVoiceModifiers& GetModifiers() const { return modifiers_; }
  const HmmVoiceModifiers& GetPhonemeModifiers() const { return phoneme_modifiers_; }

  // The four models, then the count and forms of the state-duration and of the phoneme-duration modifiers.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  HmmModel state_model_;
  HmmModel phoneme_model_;
  HmmModel realignment_c_model_;
  HmmModel realignment_s_model_;
  HmmVoiceModifiers modifiers_;
  HmmVoiceModifiers phoneme_modifiers_;
  LabelPatternPool& pool_;
};

}  // namespace dwsinger2
