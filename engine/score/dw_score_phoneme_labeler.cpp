/*
 * Writes one phoneme's part of a label, letting the caller force the disable bit on or off for
 * this label only.
 */
#include "engine/score/dw_score_phoneme_labeler.h"

#include <stdexcept>

#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {

void ScorePhonemeLabeler::SetLabel(IScorePhonemeLabel& label, OverwriteEnableFlag flag) const {
  label.SetType(info_.GetType());
  label.SetName(info_.GetPhoneme());
  // A local copy, so the stored flags stay as the converter gave them and another call can choose
  // differently.
  unsigned char score_flag = info_.GetScoreFlag();
  switch (flag) {
    case OVERWRITE_NONE:
      break;
    case OVERWRITE_ENABLE:
      UnsetDisableFlag(score_flag);
      break;
    case OVERWRITE_DISABLE:
      SetDisableFlag(score_flag);
      break;
    default:
      throw std::invalid_argument("ScorePhonemeLabeler::SetLabel() Overwrite enable flag is invalid");
  }
  label.SetFlag(GetScoreFlagStr(score_flag));
  // Only an index above the count is refused; the unset state, 0 of 0, passes.
  if (num_in_syllable_ < idx_in_syllable_)
    throw std::runtime_error("ScorePhonemeLabeler::SetLabel() num_in_syllable_ < idx_in_syllable_");
  label.SetPositionInSyllable(idx_in_syllable_, num_in_syllable_);
  label.SetCountFromPrevVowel(count_from_prev_vowel_);
  label.SetCountToNextVowel(count_to_next_vowel_);
}

}  // namespace dwsinger2
