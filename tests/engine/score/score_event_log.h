#pragma once

#include <string>
#include <vector>

#include "engine/score/dw_score_writable.h"

namespace dwsinger2 {

// A sink that keeps every call it receives as one line of text, and every note in full.
class ScoreEventLog : public IScoreWritable {
 public:
  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  void AddBeatMark(const ScoreBeat& beat) override;
  void AddDynamicsMark(const ScoreDynamics& dynamics) override;
  void AddKeyMark(const ScoreKey& key) override;
  void StartCrescendo() override;
  void StartDiminuendo() override;
  void StopCrescendo() override;
  void StopDiminuendo() override;
  void AddNote(const ScoreNote& note) override;

  std::vector<std::string> events;
  std::vector<ScoreNote> notes;
};

}  // namespace dwsinger2
