#pragma once

#include <string>

#include "engine/score/dw_score_label_interfaces.h"
#include "engine/score/dw_score_phoneme_info.h"

namespace dwsinger2 {

// One phoneme of a syllable, with its place in the syllable and its distances from the vowels.
class ScorePhonemeLabeler {
 public:
  inline static const std::string EMPTY_STR;
  inline static const std::string BREATH_PHONEME = "br";
  inline static const std::string CL_PHONEME = "cl";

  explicit ScorePhonemeLabeler(const ScorePhonemeInfo& info) : info_(info) {}
  virtual ~ScorePhonemeLabeler() = default;

  // Writes type, name, score flag (its disable bit treated as `flag` says), place and vowel counts.
  // std::invalid_argument for a flag outside OverwriteEnableFlag; std::runtime_error when the index
  // lies beyond the count.
  virtual void SetLabel(IScorePhonemeLabel& label, OverwriteEnableFlag flag) const;

  unsigned char GetScoreFlag() const { return info_.GetScoreFlag(); }
  const std::string& GetPhonemeType() const { return info_.GetType(); }
  const std::string& GetPhoneme() const { return info_.GetPhoneme(); }

  void SetIdxInSyllable(unsigned long idx) { idx_in_syllable_ = idx; }
  void SetNumInSyllable(unsigned long num) { num_in_syllable_ = num; }
  void SetCountFromPrevVowel(unsigned long count) { count_from_prev_vowel_ = count; }
  void SetCountToNextVowel(unsigned long count) { count_to_next_vowel_ = count; }

 private:
  ScorePhonemeInfo info_;
  unsigned long idx_in_syllable_ = 0;
  unsigned long num_in_syllable_ = 0;
  unsigned long count_from_prev_vowel_ = 0;
  unsigned long count_to_next_vowel_ = 0;
};

}  // namespace dwsinger2
