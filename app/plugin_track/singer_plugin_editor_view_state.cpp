// The editor's view (size, tools, adjust panels, zoom, scroll, lanes and side panels) kept in the processor's
// state tree, in the elements the standalone's singer editor writes for a track.

#include <mutex>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/editor_view_state.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/plugin_track_processor.h"
#include "app/plugin_track/singer_plugin_editor.h"

void SingerPluginEditor::AddStateInformation() const {
  const std::lock_guard<PluginStatus::Mutex> lock(processor_.GetStateLock());
  AddStateInformation(processor_.GetStateTree());
}

void SingerPluginEditor::AddStateInformation(juce::ValueTree& state) const {
  WriteEditorSize(state, getWidth(), getHeight());
  if (panel_controller_ == nullptr) return;
  WriteEditorViewState(state, panel_controller_->ViewParts());
}

void SingerPluginEditor::LoadStateInformation() {
  const std::lock_guard<PluginStatus::Mutex> lock(processor_.GetStateLock());
  const juce::ValueTree& state = processor_.GetStateTree();
  // Without the size element the tree holds no editor state at all.
  const juce::ValueTree size = state.getChildWithName(TAG_EDITOR);
  if (!size.isValid()) return;
  const juce::var& width = size[ATTRIBUTE_EDITOR_WIDTH];
  const juce::var& height = size[ATTRIBUTE_EDITOR_HEIGHT];
  if (width.isInt() && height.isInt()) setSize(static_cast<int>(width), static_cast<int>(height));
  if (panel_controller_ == nullptr) return;
  ReadEditorViewState(state, panel_controller_->ViewParts());
}
