#pragma once

#include <string>

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_key.h"
#include "engine/score/dw_score_note.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

// Consumer of a score as a stream of events in time order: marks take effect where they
// stand, each note begins where the previous one ended.
class IScoreWritable {
 public:
  virtual ~IScoreWritable() = default;
  virtual void SetEncoding(const std::string& encoding) = 0;
  virtual void AddTempoMark(double tempo) = 0;
  virtual void AddBeatMark(const ScoreBeat& beat) = 0;
  virtual void AddDynamicsMark(const ScoreDynamics& dynamics) = 0;
  virtual void AddKeyMark(const ScoreKey& key) = 0;
  virtual void StartCrescendo() = 0;
  virtual void StartDiminuendo() = 0;
  virtual void StopCrescendo() = 0;
  virtual void StopDiminuendo() = 0;
  virtual void AddNote(const ScoreNote& note) = 0;
};

// Producer of a score: sends its whole content to a sink as IScoreWritable calls.
class IScoreWriter {
 public:
  virtual ~IScoreWriter() = default;
  virtual void Write(IScoreWritable& sink) const = 0;
};

// Pours `writer` into `sink`; chains left to right: sink << a << b.
IScoreWritable& operator<<(IScoreWritable& sink, const IScoreWriter& writer);
// Pours `writer` into `sink` and returns the writer.
const IScoreWriter& operator>>(const IScoreWriter& writer, IScoreWritable& sink);

}  // namespace dwsinger2
