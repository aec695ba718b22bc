// The track's saved state: written to a file or a memory block, imported from a file or stream as one undoable
// "Load Project", and the deferred reload of the track's own tree.

#include <mutex>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/application_version.h"
#include "app/editor/track_data_import.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/wrapper/saved_track_load.h"
#include "effect/ara/vocetta_region_sequence.h"

bool VocettaRegionSequence::GetStateInformation(const juce::String& path) {
  // The runtime receives the lock itself here, whereas AppendState below takes it before calling.
  // The lambda stamps the app version into the tree without an undo manager, so saving adds no
  // undo step.
  return runtime_.ExportState(path, state_information_, state_lock_, [this] {
    state_information_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APPLICATION_VERSION, nullptr);
  });
}

void VocettaRegionSequence::GetStateInformation(juce::MemoryBlock& block) {
  runtime_.AddBreadcrumb(false, "GetStateInformation");
  AppendState(block);
}

void VocettaRegionSequence::AppendState(juce::MemoryBlock& block) {
  // Held for the whole call, because a host may restore on another thread and would otherwise
  // replace the tree while it is being written. The lambda brings the tempo sync in the tree up to
  // date from the follower.
  const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
  runtime_.AppendState(state_information_, is_state_information_dirty_, block, [this] {
    state_information_.setProperty(ATTRIBUTE_TEMPO_SYNC, follower_.IsTempoSyncActive(), nullptr);
  });
}

void VocettaRegionSequence::SetStateInformation(const juce::String& path, const VoiceCatalogue& catalogue) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = TrackDataImport::Read(runtime_, path, *message_boxes_, nullptr);
  // An invalid tree means that nothing usable was read, and the present state stays as it was.
  if (tree.isValid()) ImportAfterVersionCheck(tree, catalogue);
}

void VocettaRegionSequence::SetStateInformation(juce::InputStream& stream, const VoiceCatalogue& catalogue) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = TrackDataImport::Read(runtime_, stream, *message_boxes_, nullptr);
  if (tree.isValid()) ImportAfterVersionCheck(tree, catalogue);
}

void VocettaRegionSequence::ImportAfterVersionCheck(const juce::ValueTree& tree, const VoiceCatalogue& catalogue) {
  {
    // The lock covers only the comparison. It is released before the version check, which may put
    // up a message box and would otherwise keep a restoring host thread waiting.
    const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
    if (tree.isEquivalentTo(state_information_)) return;
  }
  // The callback holds its own handle to the tree but only a reference to the catalogue, so the
  // catalogue must outlive the callback, as must this track.
  TrackDataImport::AfterVersionCheck(runtime_, tree, *message_boxes_, nullptr,
                                     [this, tree, &catalogue] { ImportStateInformation(tree, catalogue); });
}

void VocettaRegionSequence::ImportStateInformation(const juce::ValueTree& tree, const VoiceCatalogue& catalogue) {
  SavedTrackLoadRules rules;
  rules.keepPresentGlobals = true;
  rules.engineTiming = true;
  // A digest that names no file in the freeze folder leaves the freeze as it is.
  rules.unfreezeWhenNotFound = false;
  // The voice is chosen from the incoming tree, not from the track's present state, and the lock
  // is passed on for the runtime to take.
  runtime_.ImportSavedTrack(tree, ChooseSavedVoice(catalogue, tree), rules, follower_, state_information_,
                            state_lock_);
}

void VocettaRegionSequence::LoadStateInformation(const VoiceCatalogue& catalogue) {
  SingerTrackRuntime::SavedStateReload reload;
  // The voice is looked up when the reload calls this, from the tree as it stands then. A state
  // that replaces the tree before that is therefore the one that decides the voice. Only a pointer
  // to the catalogue is kept, so it has to live until the reload has run.
  reload.chooseVoice = [this, voices = &catalogue] { return ChooseSavedVoice(*voices, state_information_); };
  reload.follower = &follower_;
  runtime_.ReloadSavedStateOnMessageThread(state_information_, is_state_information_dirty_, reload, state_lock_);
}

bool VocettaRegionSequence::RestoreStateInformation(const juce::MemoryBlock& blob, const VoiceCatalogue& catalogue) {
  // The blob is parsed before the runtime gets the lock, so reading a long archive does not block
  // other users of the tree. The last argument is how the runtime starts the reload of a newly
  // accepted state.
  return runtime_.RestoreState(ReadCheckedValueTree(blob), state_information_, is_state_information_dirty_,
                               state_lock_, [this, &catalogue] { LoadStateInformation(catalogue); });
}
