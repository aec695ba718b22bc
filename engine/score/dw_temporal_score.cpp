/*
 * Turns each call into an event object at the end of one list, and Write has every event repeat
 * its call on the sink. Marks and notes share that list, which is what keeps a mark at its place
 * between notes.
 */
#include "engine/score/dw_temporal_score.h"

namespace dwsinger2 {

void TemporalScore::SetEncoding(const std::string& encoding) { Record<EncodingSetter>(encoding); }

void TemporalScore::AddTempoMark(double tempo) { Record<TempoChanger>(tempo); }

void TemporalScore::AddBeatMark(const ScoreBeat& beat) { Record<BeatChanger>(beat); }

void TemporalScore::AddDynamicsMark(const ScoreDynamics& dynamics) { Record<DynamicsChanger>(dynamics); }

void TemporalScore::AddKeyMark(const ScoreKey& key) { Record<KeyChanger>(key); }

void TemporalScore::StartCrescendo() { Record<CrescendoStarter>(); }

void TemporalScore::StartDiminuendo() { Record<DiminuendoStarter>(); }

void TemporalScore::StopCrescendo() { Record<CrescendoStopper>(); }

void TemporalScore::StopDiminuendo() { Record<DiminuendoStopper>(); }

void TemporalScore::AddNote(const ScoreNote& note) { Record<NoteAdder>(note); }

// References returned by Record dangle after this.
void TemporalScore::Clear() { temp_data_list_.clear(); }

void TemporalScore::Write(IScoreWritable& sink) const {
  const DataSetter setter(sink);
  // Writing a score into itself would append to the list during this loop and invalidate its
  // iterators.
  for (const std::unique_ptr<ITempData>& data : temp_data_list_) {
    setter(data.get());
  }
}

}  // namespace dwsinger2
