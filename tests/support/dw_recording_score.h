#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/synthesis/api/dw_score.h"

namespace dwtest {

// An IDWScore that writes every call down as one line of text:
//   "tempo 120", "beat 3/4", "key 1 -3" (mode, fifths), "dynamics 5", "gradual 2", "rest 480",
//   "note 960 \"la\" 60 tie1 slur0 syl0" with " accent", " staccato", " breath" and " lang3" added when set.
// The call numbered `fail_at` (from 1) is written down too but answers `failure_status`.
class RecordingScore : public dwsinger2::IDWScore {
 public:
  unsigned long AddKeyMark(unsigned long mode, int fifths) override;
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
  unsigned long AddTempoMark(double tempo) override;
  unsigned long AddSuddenDynamicsMark(unsigned long index) override;
  unsigned long AddGradualDynamicsMark(unsigned long index) override;
  unsigned long AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber, bool accent,
                        bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                        unsigned long language) override;
  unsigned long AddRest(unsigned long length) override;

  std::vector<std::string> calls;
  std::size_t fail_at = 0;
  unsigned long failure_status = 1;

 private:
  unsigned long Record(const std::string& call);
};

}  // namespace dwtest
