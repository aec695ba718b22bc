#include "app/editor/editor_command_actions.h"

#include "app/lanes/adjust_tool_bar.h"

namespace EditorCommandActions {

void TogglePanelButton(juce::Button& button) {
  button.setToggleState(!button.getToggleState(), juce::sendNotification);
}

bool ShowAdjustPanelOfCommand(ControlPanelStatus& status, juce::CommandID id) {
  for (const AdjustToolBar::AdjustToolParts& row : adjust_tool_parts_list) {
    if (row.command_id != id) continue;
    status.SetAsMainPanel(row.panel_id);
    return true;
  }
  return false;
}

void ShowNeighbourTab(ControlPanelStatus& status, int step, bool restricted) {
  const int count = static_cast<int>(adjust_tool_parts_list.size());
  for (int row = 0; row < count; ++row) {
    if (adjust_tool_parts_list[static_cast<size_t>(row)].panel_id != status.main_panel_) continue;
    int next = (row + step + count) % count;
    // The score is always usable, so the search ends.
    while (restricted && !adjust_tool_parts_list[static_cast<size_t>(next)].usable_when_restricted)
      next = (next + step + count) % count;
    status.SetAsMainPanel(adjust_tool_parts_list[static_cast<size_t>(next)].panel_id);
    return;
  }
}

bool HasNoteInFirstBar(const Score& score) {
  const int firstBarEnd = score.FirstMeasureEnd();
  for (const juce::ValueTree& note : score.note_track_.events_) {
    if (ClockOf(note) < firstBarEnd) return true;
  }
  return false;
}

void RetargetLyricEditor(LyricEditorComponent& lyrics, const NoteLabelSequence& notes, int noteCount) {
  if (notes.selected_notes_ != nullptr && !notes.selected_notes_->empty()) return;
  lyrics.SetMaximumNotes(noteCount);
  lyrics.SetFromSelected(false);
  lyrics.repaint();
}

void SetGlobalParametersEnabled(GlobalParameterPanel& panel, bool enabled) {
  GlobalParameterPanel::Content* content = panel.GetContent();
  if (content == nullptr) return;
  content->setEnabled(enabled);
  for (juce::Component* child : content->getChildren()) child->setEnabled(enabled);
}

}  // namespace EditorCommandActions
