/*
 * Keeps a key's fifths both as given and wrapped into one circle of twelve.
 */
#include "engine/score/dw_score_key.h"

namespace dwsinger2 {

ScoreKey::ScoreKey(const ScoreMode& mode, int fifths) : mode_(mode) { SetFifths(fifths); }

void ScoreKey::SetFifths(int fifths) {
  const int remainder = fifths % 12;
  // In C++ the remainder takes the sign of the dividend, so -3 stays -3 and becomes 9 here.
  fifths_ = static_cast<unsigned long>(remainder < 0 ? remainder + 12 : remainder);
  orig_fifths_ = fifths;
}

std::ostream& operator<<(std::ostream& out, const ScoreKey& key) {
  return out << "mode:" << key.GetMode() << ", fifths:" << key.GetFifths();
}

}  // namespace dwsinger2
