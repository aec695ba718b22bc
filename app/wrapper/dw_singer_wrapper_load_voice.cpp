#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/snapshot_actions.h"

bool DWSingerWrapper::LoadVoice(const juce::ValueTree& voice) {
  if (!voice.isValid() || !voice.hasType(TAG_VOICE_INFORMATION) || !voice.hasProperty(ATTRIBUTE_CHARACTER_NAME) ||
      !voice.hasProperty(ATTRIBUTE_VOICE_FILE_NAME)) {
    return false;
  }
  const TrackChange tracked(GetTrackListener());
  is_end_time_valid_ = false;
  bool result = false;
  if (voice_information_.isValid()) {
    result = LoadNextVoice(voice);
  } else if (!SetVoice(voice)) {
    SetError("Failed to set voice.", true);
  } else if (SetScoreToDWSinger()) {
    if (pending_parameter_changes_.isValid()) {
      LoadParameterChanges(pending_parameter_changes_);
      pending_parameter_changes_ = juce::ValueTree();
    }
    result = true;
    if (SetFrameParametersToDWSinger()) {
      score_.sendChangeMessage();
      undo_manager_->sendChangeMessage();
    }
  }
  return result;
}

bool DWSingerWrapper::LoadNextVoice(const juce::ValueTree& voice) {
  if (!is_analyzer_valid_) {
    SetError("Analyzer is not valid", true);
    return false;
  }
  const juce::ValueTree previous = voice_information_.createCopy();
  const double shift = GetVocoderLogF0Shift();
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 0);
  undo_manager_->beginNewTransaction("Load Voice");
  bool ok = undo_manager_->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
  if (ok && !undo_manager_->perform(new VoiceChange(*this, voice))) {
    // A refused voice leaves the track without one: the previous voice comes back and the step is taken back as
    // an undo would take it, so that the song, its timing and its curves stay as they were and nothing is
    // recorded.
    if (SetVoice(previous)) SetVocoderLogF0Shift(shift);
    undo_manager_->undoCurrentTransactionOnly();
    AddBreadcrumb(true, "Failed to load voice: " + voice[ATTRIBUTE_VOICE_FILE_NAME].toString());
    return false;
  }
  if (!undo_manager_->perform(new ParameterSaveActionAfterScoreChange(*this, buffer))) ok = false;
  if (!ok) AddBreadcrumb(true, "Failed to load voice: " + voice[ATTRIBUTE_VOICE_FILE_NAME].toString());
  return ok;
}
