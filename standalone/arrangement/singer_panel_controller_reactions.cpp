// The controller's reactions to commands, processor messages, selections, voice changes and file drops, in
// their plainest form: each does the least that keeps the editor consistent.
#include "standalone/arrangement/singer_panel_controller.h"

void SingerPanelController::handleCommandMessage(int) {}

void SingerPanelController::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo&) {}

void SingerPanelController::applicationCommandListChanged() {}

// Stops itself on its first tick, so a started timer fires once.
void SingerPanelController::timerCallback() { stopTimer(); }

void SingerPanelController::PlayPositionChanged(double seconds) { play_control_.SetPlayPosition(seconds); }

void SingerPanelController::UpdatePluginState() {
  // The callback is optional; with none set, the update is dropped.
  if (plugin_state_callback_) plugin_state_callback_();
}

void SingerPanelController::SelectedNoteChanged(std::vector<juce::ValueTree>, std::vector<int>, int) {}

void SingerPanelController::SelectedSymbolChanged(std::vector<juce::ValueTree>, std::vector<int>) {}

void SingerPanelController::changeListenerCallback(juce::ChangeBroadcaster*) {}

bool SingerPanelController::isInterestedInFileDrag(const juce::StringArray&) { return false; }

void SingerPanelController::filesDropped(const juce::StringArray&, int, int) {}

// Brings three places in line with the new voice: the controller through ApplyVoice, the lyric
// editor and the parameter panel. The lyric language is read from singer_ and not from the `voice`
// argument.
void SingerPanelController::VoiceChanged(juce::ValueTree voice, juce::ValueTree styleRatios) {
  ApplyVoice(voice);
  lyric_editor_->ChangeVoiceLanguage(singer_.GetVoiceLanguage());
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}

void SingerPanelController::VoiceHashCheckStarted() {}

void SingerPanelController::VoiceHashCheckCompleted(bool) {}

// The last step of VoiceChanged on its own: new ratios reach the panel while the voice and the
// lyric language stay as they are.
void SingerPanelController::GlobalInterpolationRatioChanged(juce::ValueTree styleRatios) {
  global_parameter_panel_->SetGlobalInterpolationRatio(styleRatios);
}
