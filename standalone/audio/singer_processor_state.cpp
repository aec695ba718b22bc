/*
 * Saves a singer track's state tree into a memory block and applies a saved tree to the track.
 * Both directions delegate to runtime_ and share state_, its dirty flag and lock_; saving holds
 * the lock throughout, while importing hands it on.
 */
#include <mutex>
#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/editor_state.h"
#include "app/services/application_version.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/saved_track_load.h"
#include "standalone/audio/singer_processor.h"

void SingerProcessor::getStateInformation(juce::MemoryBlock& destData) {
  runtime_.AddBreadcrumb(false, "getStateInformation");
  const std::lock_guard<PluginStatus::Mutex> lock(lock_);
  // Without an active editor that implements IEditorState, the layout already in state_ stays as
  // it is. The null undo manager keeps the version stamp out of the undo history.
  runtime_.AppendState(state_, is_state_information_dirty_, destData, [this] {
    if (const auto* editor = dynamic_cast<const IEditorState*>(getActiveEditor())) editor->AddStateInformation(state_);
    state_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APPLICATION_VERSION, nullptr);
  });
}

void SingerProcessor::ImportStateInformation(const juce::ValueTree& state, bool keepMarks, bool beginTransaction,
                                             bool& voiceReplaced) {
  voiceReplaced = false;
  const juce::ValueTree voice = ChooseInstalledVoice(catalogue_, state, voiceReplaced);
  SavedTrackLoadRules rules;
  rules.engineTiming = true;
  rules.beginTransaction = beginTransaction;
  rules.matchKeptTimingToPhonemes = true;
  // A freeze the folder no longer holds unlocks the track and leaves the state, so that no save claims it.
  rules.restoreFreeze = [this](juce::ValueTree config) { runtime_.RestoreFreeze(std::move(config)); };
  // Cleared before the import, so that a state still waiting since construction is not applied
  // over it later.
  is_state_information_dirty_ = false;
  runtime_.ImportSavedTrack(state, voice, std::move(rules), keepMarks, state_, lock_);
}
