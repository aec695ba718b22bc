#include "app/wrapper/singer.h"

#include "app/document/singer_editor_tags.h"

Singer::Singer(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
               juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
               const juce::Identifier& configTag, TrackVariant variant)
    : DWSingerWrapper(tempoTrack, timeSignatureTrack, keyTrack, undoManager, crashReporter, configTag, variant) {
  score_.addChangeListener(this);
}

Singer::~Singer() {
  score_.removeChangeListener(this);
  all_track_notes_map_->RemoveNotesOfTrack(instance_id_);
}

void Singer::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &score_) SetToNotesMap();
}

void Singer::SetToNotesMap() {
  juce::ValueTree published(TAG_OTHER_NOTES);
  published.appendChild(score_.note_track_.events_.createCopy(), nullptr);
  published.appendChild(score_.tempo_track_->events_.createCopy(), nullptr);
  {
    const juce::ScopedLock lock(all_track_notes_map_->map_lock_);
    all_track_notes_map_->notes_[instance_id_] = published;
  }
  const juce::Uuid id = instance_id_;
  all_track_notes_map_->listeners_.call([&id](AllTrackNotesMap::Listener& listener) { listener.TrackNotesChanged(id); });
}

void Singer::RestoreEngine() {
  SetToNotesMap();
  // The edited timing is read before the voice goes in again, so that the track keeps it.
  std::vector<double> timing;
  GetElapsedTimeParameter(timing, false);
  // The engine made for the voice starts without the document's tuning shift.
  const double shift = GetVocoderLogF0Shift();
  if (SetVoice(voice_information_.createCopy())) SetVocoderLogF0Shift(shift);
  SetScoreToDWSinger();
  SetElapsedTimeParameterToDWSinger(timing);
  SetFrameParametersToDWSinger();
}

void Singer::ReleaseEngine() {
  // Finalizing ends a render first: the engine's worker no longer tells the track of it once the track leaves.
  {
    const juce::ScopedLock lock(synthesis_lock_);
    ForgetSentCurves();
    singer_.Finalize();
  }
  SetTrackListener(nullptr);
  neural_voice_.Clear();
  hmm_voice_set_.Clear();
  analyzer_.Clear();
  selected_voices_->RemoveVoice(instance_id_);
  all_track_notes_map_->RemoveNotesOfTrack(instance_id_);
}
