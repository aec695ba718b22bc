// Bringing a saved track into the plug-in's track: a track-data file, or the singer data of a mobile project.

#include <utility>

#include "app/editor/track_data_import.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/saved_track_load.h"

void PluginTrackProcessor::SetStateInformation(const juce::String& path) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = TrackDataImport::Read(runtime_, path, *message_boxes_, getActiveEditor());
  if (tree.isValid()) ImportAfterVersionCheck(tree);
}

void PluginTrackProcessor::SetStateInformation(juce::InputStream& input) {
  if (singer_ == nullptr) return;
  const juce::ValueTree tree = TrackDataImport::Read(runtime_, input, *message_boxes_, getActiveEditor());
  if (tree.isValid()) ImportAfterVersionCheck(tree);
}

void PluginTrackProcessor::ImportAfterVersionCheck(const juce::ValueTree& tree) {
  TrackDataImport::AfterVersionCheck(runtime_, tree, *message_boxes_, getActiveEditor(),
                                     [this, tree] { ImportStateInformation(tree); });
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
