// Which property editor the panel shows for the selected notes or marks, and where the batch lyric entry
// starts.

#include "app/editor/selection_editors.h"
#include "app/panels/panel_controller.h"

void PanelController::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices,
                                          int firstIndex) {
  SelectionEditors(singer_, *main_panel_, *lyric_editor_, *property_panel_)
      .NotesSelected(notes, indices, firstIndex, control_panel_status_.edit_tool_ == kBulkSelectionTool,
                     special_symbols_);
}

void PanelController::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
  SelectionEditors(singer_, *main_panel_, *lyric_editor_, *property_panel_)
      .MarksSelected(marks, indices, control_panel_status_.edit_tool_ == kBulkSelectionTool,
                     recommended_tempo_range_);
}
