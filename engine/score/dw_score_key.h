#pragma once

#include <cstdint>
#include <ostream>

#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

// Key signature: a mode and a number of fifths (negative for flats).
class ScoreKey {
 public:
  ScoreKey() = default;
  ScoreKey(const ScoreMode& mode, int fifths);
  virtual ~ScoreKey() = default;

  const ScoreMode& GetMode() const { return mode_; }
  // The fifths reduced into 0..11 (one flat gives 11).
  unsigned long GetFifths() const { return fifths_; }
  // The fifths as passed in.
  std::int32_t GetOrigFifths() const { return orig_fifths_; }
  void SetMode(const ScoreMode& mode) { mode_ = mode; }
  void SetFifths(int fifths);

  friend bool operator==(const ScoreKey& a, const ScoreKey& b) {
    return a.mode_ == b.mode_ && a.fifths_ == b.fifths_ && a.orig_fifths_ == b.orig_fifths_;
  }

 private:
  ScoreMode mode_;
  unsigned long fifths_ = 0;
  std::int32_t orig_fifths_ = 0;
};

// Prints "mode:minor, fifths:9".
std::ostream& operator<<(std::ostream& out, const ScoreKey& key);

}  // namespace dwsinger2
