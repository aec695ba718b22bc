// Which property editor the singer editor shows for the notes or marks selected, and how many notes a batch of
// lyrics would fill.

#include "app/editor/selection_editors.h"
#include "standalone/arrangement/singer_panel_controller.h"

void SingerPanelController::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices,
                                                int firstIndex) {
  SelectionEditors(singer_, *main_panel_, *lyric_editor_, *property_panel_)
      .NotesSelected(notes, indices, firstIndex, control_panel_status_.edit_tool_ == BULK_SELECTION_TOOL,
                     voice_special_symbols_);
}

void SingerPanelController::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
  SelectionEditors(singer_, *main_panel_, *lyric_editor_, *property_panel_)
      .MarksSelected(marks, indices, control_panel_status_.edit_tool_ == BULK_SELECTION_TOOL,
                     juce::Range<int>(voice_tempo_min_, voice_tempo_max_));
}
