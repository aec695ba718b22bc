// Which property editor the singer editor shows for the notes or marks selected, and how many notes a batch of
// lyrics would fill.

#include "app/document/singer_tags.h"
#include "app/symbols/mark_property_contents.h"
#include "app/symbols/multiple_note_property_content.h"
#include "app/symbols/note_property_content.h"
#include "standalone/arrangement/singer_panel_controller.h"

void SingerPanelController::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices,
                                                int firstIndex) {
  const int noteCount = singer_.GetScore().note_track_.events_.getNumChildren();
  if (notes.empty()) {
    lyric_editor_->SetMaximumNotes(noteCount);
    lyric_editor_->SetFromSelected(false);
  } else {
    lyric_editor_->SetMaximumNotes(noteCount - firstIndex);
    lyric_editor_->SetFromSelected(true);
  }
  lyric_editor_->repaint();

  if (control_panel_status_.edit_tool_ == BULK_SELECTION_TOOL) {
    ShowPropertyContent(nullptr);
    return;
  }
  if (notes.empty()) {
    // A selected mark keeps its editor.
    if (!main_panel_->symbol_panel_.IsMarkSelected()) ShowPropertyContent(nullptr);
    return;
  }
  if (notes.size() == 1 && indices.size() == 1)
    ShowPropertyContent(
        std::make_unique<NotePropertyContent>(singer_, notes.front(), indices.front(), voice_special_symbols_));
  else
    ShowPropertyContent(
        std::make_unique<MultipleNotePropertyContent>(singer_, notes, indices, voice_special_symbols_));
}

void SingerPanelController::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
  if (control_panel_status_.edit_tool_ == BULK_SELECTION_TOOL) return;
  if (marks.size() != 1 || indices.size() != 1) {
    // Selected notes keep their editor.
    const std::unique_ptr<SelectedNoteLabel>& selection = main_panel_->note_editor_.selected_notes_;
    const bool notesSelected = selection != nullptr && !selection->empty();
    if (!(marks.empty() && notesSelected)) ShowPropertyContent(nullptr);
    return;
  }
  ShowPropertyContent(CreateMarkPropertyContent(marks.front(), indices.front()));
}

std::unique_ptr<AbstractPropertyContent> SingerPanelController::CreateMarkPropertyContent(const juce::ValueTree& mark,
                                                                                          int index) {
  const juce::Identifier type = mark.getType();
  if (type == TAG_SOUND)
    return std::make_unique<TempoPropertyContent>(singer_, mark, index,
                                                  juce::Range<int>(voice_tempo_min_, voice_tempo_max_));
  if (type == TAG_TIME) return std::make_unique<TimeSignaturePropertyContent>(singer_, mark, index);
  if (type == TAG_KEY) return std::make_unique<KeySignaturePropertyContent>(singer_, mark, index);
  if (type == TAG_DYNAMICS) return std::make_unique<DynamicsPropertyContent>(singer_, mark, index);
  return nullptr;
}

void SingerPanelController::ShowPropertyContent(std::unique_ptr<AbstractPropertyContent> content) {
  if (content != nullptr) content->onBeforeChange = [this] { main_panel_->StoreSelectedState(); };
  property_panel_->SetPropertyContent(content.release(), true);
}
