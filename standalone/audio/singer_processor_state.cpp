#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/editor_state.h"
#include "app/wrapper/saved_track_load.h"
#include "standalone/audio/singer_processor.h"

namespace {

const char* const APP_VERSION = "1.12.2.1";
// Speaker kind of the singing voices in the catalogue.
constexpr int SINGER_KIND = 1;

}  // namespace

void SingerProcessor::getStateInformation(juce::MemoryBlock& destData) {
  AddBreadcrumb(false, "getStateInformation");
  if (const auto* editor = dynamic_cast<const IEditorState*>(getActiveEditor())) editor->AddStateInformation(state_);
  if (singer_ != nullptr && singer_->is_analyzer_valid_ && singer_->voice_information_.isValid()) {
    singer_->AddStateInformation(state_, true);
  }
  state_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APP_VERSION, nullptr);
  juce::MemoryOutputStream out(destData, true);
  state_.writeToStream(out);
}

juce::ValueTree SingerProcessor::ChooseVoice(const juce::ValueTree& state, bool& replaced) const {
  const juce::ValueTree chosen = ChooseSavedVoice(catalogue_, state);
  if (chosen.isValid()) return chosen;
  replaced = true;
  return catalogue_.GetValidVoiceInformation(SINGER_KIND);
}

void SingerProcessor::ImportStateInformation(const juce::ValueTree& state, bool keepMarks, bool beginTransaction,
                                             bool& voiceReplaced) {
  voiceReplaced = false;
  const juce::ValueTree voice = ChooseVoice(state, voiceReplaced);
  SavedTrackLoadRules rules;
  rules.engineTiming = true;
  rules.beginTransaction = beginTransaction;
  rules.matchKeptTimingToPhonemes = true;
  // A freeze the folder no longer holds unlocks the track and leaves the state, so that no save claims it.
  rules.restoreFreeze = [this](juce::ValueTree config) { runtime_.RestoreFreeze(std::move(config)); };
  is_state_information_dirty_ = false;
  runtime_.ImportSavedTrack(state, voice, std::move(rules), keepMarks, state_, lock_);
}
