// The track's saved state: written to a file or a memory block, imported from a file or stream as one undoable
// "Load Project", and the deferred reload of the track's own tree.

#include <mutex>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/song_file_reading.h"
#include "app/services/application_version.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/saved_track_load.h"
#include "effect/ara/vocetta_region_sequence.h"

bool VocettaRegionSequence::GetStateInformation(const juce::String& path) {
  return runtime_.ExportState(path, state_information_, state_lock_, [this] {
    state_information_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APPLICATION_VERSION, nullptr);
  });
}

void VocettaRegionSequence::GetStateInformation(juce::MemoryBlock& block) {
  AddBreadcrumb(false, "GetStateInformation");
  const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
  juce::MemoryOutputStream stream(block, true);
  // A restore whose load waits for the message thread is given back as the host handed it.
  if (is_state_information_dirty_ && runtime_.IsLoadDeferred()) {
    state_information_.writeToStream(stream);
    return;
  }
  state_information_.setProperty(ATTRIBUTE_TEMPO_SYNC, follower_.IsTempoSyncActive(), nullptr);
  // A state not yet applied to the singer passes on unchanged.
  if (!is_state_information_dirty_ && singer_ != nullptr && singer_->IsVoiceLoaded()) {
    singer_->AddStateInformation(state_information_, true);
  }
  state_information_.writeToStream(stream);
}

void VocettaRegionSequence::SetStateInformation(const juce::String& path, const VoiceCatalogue& catalogue) {
  if (singer_ == nullptr) return;
  juce::ValueTree tree;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, tree); reason.isNotEmpty()) {
    AddBreadcrumb(true, "SetStateInformation: unreadable track-data file");
    message_boxes_->ShowWarningThen(juce::translate("Error"), reason, nullptr, {});
    return;
  }
  ImportAfterVersionCheck(tree, catalogue);
}

void VocettaRegionSequence::SetStateInformation(juce::InputStream& stream, const VoiceCatalogue& catalogue) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = SongFileReading::ReadTrackState(stream);
  if (!tree.isValid()) {
    AddBreadcrumb(true, "SetStateInformation: not a state");
    message_boxes_->ShowWarningThen(juce::translate("Error"), juce::translate("Failed to load the track data file."),
                                    nullptr, {});
    return;
  }
  ImportAfterVersionCheck(tree, catalogue);
}

void VocettaRegionSequence::ImportAfterVersionCheck(const juce::ValueTree& tree, const VoiceCatalogue& catalogue) {
  {
    const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
    if (tree.isEquivalentTo(state_information_)) return;
  }
  juce::WeakReference<VocettaRegionSequence> self(this);
  const VoiceCatalogue* voices = &catalogue;
  ::ImportAfterVersionCheck(tree, APPLICATION_VERSION, *message_boxes_, nullptr, [self, tree, voices] {
    if (auto* sequence = self.get()) sequence->ImportStateInformation(tree, *voices);
  });
}

void VocettaRegionSequence::ImportStateInformation(const juce::ValueTree& tree, const VoiceCatalogue& catalogue) {
  SavedTrackLoadRules rules;
  rules.keepPresentGlobals = true;
  rules.engineTiming = true;
  // A digest that names no file in the freeze folder leaves the freeze as it is.
  rules.unfreezeWhenNotFound = false;
  runtime_.ImportSavedTrack(tree, ChooseSavedVoice(catalogue, tree), rules, follower_, state_information_,
                            state_lock_);
}

void VocettaRegionSequence::LoadStateInformation(const VoiceCatalogue& catalogue) {
  SingerTrackRuntime::SavedStateReload reload;
  reload.chooseVoice = [this, voices = &catalogue] { return ChooseSavedVoice(*voices, state_information_); };
  reload.follower = &follower_;
  runtime_.ReloadSavedStateOnMessageThread(state_information_, is_state_information_dirty_, reload, state_lock_);
}

bool VocettaRegionSequence::RestoreStateInformation(const juce::MemoryBlock& blob, const VoiceCatalogue& catalogue) {
  const juce::ValueTree tree = ReadCheckedValueTree(blob);
  if (!tree.isValid()) {
    // An unreadable blob would leave the track with no tree to save: the track keeps what it has.
    AddBreadcrumb(true, "SetStateInformation: not a state tree");
    return false;
  }
  if (!tree.hasType(TAG_PLUGIN_ROOT)) {
    // Another program's archive may hold a tree of another kind under this track's entry.
    AddBreadcrumb(true, "SetStateInformation: not a state");
    return false;
  }
  const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
  if (tree == state_information_ || (state_information_.isValid() && tree.isEquivalentTo(state_information_))) {
    return false;
  }
  state_information_ = tree;
  is_state_information_dirty_ = true;
  LoadStateInformation(catalogue);
  return true;
}
