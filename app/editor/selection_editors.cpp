/*
 * Decides which editor the property panel shows as notes and marks are selected. Notes and marks
 * report separately, so an empty selection from one side must not wipe the editor belonging to the
 * other; each handler therefore checks the other side before clearing. Both end in Show(), which
 * also hooks up the storing of the selection.
 */
#include "app/editor/selection_editors.h"

#include "app/document/singer_tags.h"
#include "app/symbols/mark_property_contents.h"
#include "app/symbols/multiple_note_property_content.h"
#include "app/symbols/note_property_content.h"

void SelectionEditors::NotesSelected(const std::vector<juce::ValueTree>& notes, const std::vector<int>& indices,
                                     int firstIndex, bool bulkTool,
                                     const std::vector<SpecialSymbolInformation>& specialSymbols) {
  const int noteCount = wrapper_.GetScore().note_track_.events_.getNumChildren();
  // With 10 notes and the first selected at index 4, up to 6 can be filled; with none selected,
  // all 10. This runs before the bulk-tool exit, so the lyric entry follows the selection with
  // that tool too.
  lyric_editor_.SetMaximumNotes(notes.empty() ? noteCount : noteCount - firstIndex);
  lyric_editor_.SetFromSelected(!notes.empty());
  lyric_editor_.repaint();

  if (bulkTool) {
    Show(nullptr);
    return;
  }
  if (notes.empty()) {
    if (!main_panel_.symbol_panel_.IsMarkSelected()) Show(nullptr);
    return;
  }
  // A single note that comes without an index goes to the multiple-note editor, as
  // `indices.front()` needs an entry.
  if (notes.size() < 2 && !indices.empty())
    Show(std::make_unique<NotePropertyContent>(wrapper_, notes.front(), indices.front(), specialSymbols));
  else
    Show(std::make_unique<MultipleNotePropertyContent>(wrapper_, notes, indices, specialSymbols));
}

void SelectionEditors::MarksSelected(const std::vector<juce::ValueTree>& marks, const std::vector<int>& indices,
                                     bool bulkTool, juce::Range<int> recommendedTempo) {
  if (bulkTool) return;
  if (marks.size() == 1 && indices.size() == 1) {
    // A mark of another type yields null here, which clears the panel.
    Show(CreateMarkContent(marks.front(), indices.front(), recommendedTempo));
    return;
  }
  const std::unique_ptr<SelectedNoteLabel>& selection = main_panel_.note_editor_.selected_notes_;
  // The label may not exist, which counts as no notes selected.
  const bool notesSelected = selection != nullptr && !selection->empty();
  // Only an empty mark selection gives way to selected notes; several marks clear the panel even
  // then.
  if ((marks.empty() || indices.empty()) && notesSelected) return;
  Show(nullptr);
}

std::unique_ptr<AbstractPropertyContent> SelectionEditors::CreateMarkContent(const juce::ValueTree& mark, int index,
                                                                             juce::Range<int> recommendedTempo) {
  const juce::Identifier type = mark.getType();
  if (type == TAG_SOUND) return std::make_unique<TempoPropertyContent>(wrapper_, mark, index, recommendedTempo);
  if (type == TAG_TIME) return std::make_unique<TimeSignaturePropertyContent>(wrapper_, mark, index);
  if (type == TAG_KEY) return std::make_unique<KeySignaturePropertyContent>(wrapper_, mark, index);
  if (type == TAG_DYNAMICS) return std::make_unique<DynamicsPropertyContent>(wrapper_, mark, index);
  return nullptr;
}

void SelectionEditors::Show(std::unique_ptr<AbstractPropertyContent> content) {
  // Captures the main panel itself and not `this`, so the callback depends only on the main panel
  // outliving the content.
  if (content != nullptr) content->onBeforeChange = [&panel = main_panel_] { panel.StoreSelectedState(); };
  // Ownership leaves this class here; null empties the panel.
  property_panel_.SetPropertyContent(content.release(), true);
}
