/*
 * Sets up and takes down the editor window and forwards its host-side operations to the processor,
 * which outlives the window's view. Construction builds the content, sizes the window, applies the
 * stored view state and only then listens for processor commands; destruction undoes this in the
 * reverse sense, saving the view state while the panel controller still exists.
 */
#include "app/plugin_track/singer_plugin_editor.h"

#include "app/editor/editor_appearance.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_editor_frame.h"
#include "app/plugin_track/plugin_track_processor.h"

SingerPluginEditor::SingerPluginEditor(PluginTrackProcessor& processor)
    : juce::AudioProcessorEditor(processor), processor_(processor), plugin_status_(processor.GetPluginStatus()) {
  PluginEditorFrame::Open(*this, *this, *this, command_manager_, *look_and_feel_, *tooltip_window_);
  InitializeContent();

  setResizeLimits(MIN_WIDTH, MIN_HEIGHT, MAX_SIZE, MAX_SIZE);
  setResizable(true, true);
  setSize(INITIAL_WIDTH, INITIAL_HEIGHT);
  // Comes after `setSize`, so that a size held in the state tree replaces the 1024 by 576 default.
  LoadStateInformation();
  processor_.AddCommandListener(this);
}

SingerPluginEditor::~SingerPluginEditor() {
  juce::PopupMenu::dismissAllActiveMenus();
  processor_.RemoveCommandListener(this);
  // Needs the controller, whose switches, panels, zoom and scroll it writes, so it runs before the
  // reset below. The explicit reset also matters: `command_manager_` is declared after
  // `panel_controller_` and would otherwise be destroyed before it.
  AddStateInformation();
  panel_controller_.reset();
  PluginEditorFrame::Close(*this, *this, command_manager_, look_and_feel_);
}

bool SingerPluginEditor::GetStateInformation(const juce::String& path) { return processor_.GetStateInformation(path); }

// Imports go through the track-data import, which keeps the undo history; the host restore does not.
void SingerPluginEditor::SetStateInformation(const juce::String& path) { processor_.SetStateInformation(path); }

void SingerPluginEditor::GetStateInformation(juce::MemoryBlock& destination) {
  processor_.getStateInformation(destination);
}

void SingerPluginEditor::SetStateInformation(juce::InputStream& input) { processor_.SetStateInformation(input); }

void SingerPluginEditor::SetTempoSyncEnable(bool enable) {
  processor_.SetTempoSync(enable);
  // Asks the processor instead of using `enable`, because the switch takes effect only while a
  // context is followed. The command is posted in either case, so the displays show the
  // processor's value.
  if (processor_.GetTempoSync()) processor_.UpdateTempo();
  processor_.PostCommandMessageToEditor(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
}

void SingerPluginEditor::ChangeLanguage(const juce::String& language) { InstallTranslations(language); }

void SingerPluginEditor::changeListenerCallback(juce::ChangeBroadcaster* source) {
  PluginEditorFrame::SaveKeyMappings(command_manager_, source);
}

void SingerPluginEditor::lookAndFeelChanged() { PluginEditorFrame::ApplyDisplaySettings(*look_and_feel_); }

void SingerPluginEditor::paint(juce::Graphics& g) { PluginEditorFrame::PaintBackground(*this, g); }

void SingerPluginEditor::paintOverChildren(juce::Graphics& g) {
  PluginEditorFrame::PaintFocusShade(*this, g, plugin_status_.GetTransportState() == PluginStatus::STOPPED);
}

void SingerPluginEditor::focusOfChildComponentChanged(FocusChangeType) { repaint(); }

void SingerPluginEditor::resized() {
  // There is no controller when the processor has no singer.
  if (panel_controller_ != nullptr) panel_controller_->setBounds(getLocalBounds());
}
