// Bringing a saved track into the plug-in's track: a track-data file, or the singer data of a mobile project.

#include <utility>

#include "app/editor/song_file_reading.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/saved_track_load.h"

void PluginTrackProcessor::SetStateInformation(const juce::String& path) {
  if (singer_ == nullptr) return;
  juce::ValueTree tree;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, tree); reason.isNotEmpty()) {
    AddBreadcrumb(true, "SetStateInformation: unreadable track-data file");
    message_boxes_->ShowWarningThen(juce::translate("Error"), reason, getActiveEditor(), {});
    return;
  }
  ImportAfterVersionCheck(tree);
}

void PluginTrackProcessor::SetStateInformation(juce::InputStream& input) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = SongFileReading::ReadTrackState(input);
  if (!tree.isValid()) {
    // Nothing of the track or the editor changes for a stream that holds no track state or is too long for one.
    AddBreadcrumb(true, "SetStateInformation: not a state");
    message_boxes_->ShowWarningThen(juce::translate("Error"), juce::translate("Failed to load the track data file."),
                                    getActiveEditor(), {});
    return;
  }
  ImportAfterVersionCheck(tree);
}

void PluginTrackProcessor::ImportAfterVersionCheck(const juce::ValueTree& tree) {
  juce::WeakReference<PluginTrackProcessor> self(this);
  ::ImportAfterVersionCheck(tree, VERSION, *message_boxes_, getActiveEditor(), [self, tree] {
    if (auto* processor = self.get()) processor->ImportStateInformation(tree);
  });
}

void PluginTrackProcessor::ImportStateInformation(const juce::ValueTree& tree) {
  catalogue_.FillFromSongVoiceDir();
  bool substituted = false;
  const juce::ValueTree voice = ChooseInstalledVoice(catalogue_, tree, substituted);

  SavedTrackLoadRules rules;
  // A digest that finds no usable freeze file unfreezes the track, so that no save claims a freeze.
  rules.unfreezeWhenNotFound = true;
  runtime_.ImportSavedTrack(tree, voice, std::move(rules), follower_, state_, state_lock_);
  if (substituted) {
    message_boxes_->ShowInformation("Arvelle",
                                    juce::translate("The following tracks are assigned different voice libraries "
                                                    "because the voice libraries do not exist in the current "
                                                    "environment."));
  }
}
