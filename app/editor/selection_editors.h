#pragma once

// The side panels that follow the note and mark selections of a track's editor: the property panel shows the
// editor of the selection and the batch lyric entry aims at the selected notes.

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/lyric_editor_component.h"
#include "app/editor/main_panel.h"
#include "app/services/special_symbol_information.h"
#include "app/symbols/abstract_property_content.h"
#include "app/symbols/object_property_panel.h"
#include "app/wrapper/dw_singer_wrapper.h"

class SelectionEditors {
 public:
  SelectionEditors(DWSingerWrapper& wrapper, MainPanel& mainPanel, LyricEditorComponent& lyricEditor,
                   ObjectPropertyPanel& propertyPanel)
      : wrapper_(wrapper), main_panel_(mainPanel), lyric_editor_(lyricEditor), property_panel_(propertyPanel) {}

  // The note editor's selection changed. The lyric entry fills from the first selected note on, or from the
  // first note when none is selected. With the bulk selection tool the property panel stays empty; an empty
  // selection keeps the editor of a selected mark.
  void NotesSelected(const std::vector<juce::ValueTree>& notes, const std::vector<int>& indices, int firstIndex,
                     bool bulkTool, const std::vector<SpecialSymbolInformation>& specialSymbols);
  // The mark lanes' selection changed. One tempo, time-signature, key or dynamics mark gets its editor; an empty
  // selection keeps the editor of selected notes; anything else clears the panel. Ignored with the bulk tool.
  void MarksSelected(const std::vector<juce::ValueTree>& marks, const std::vector<int>& indices, bool bulkTool,
                     juce::Range<int> recommendedTempo);

 private:
  // Hands `content` (null: none) to the property panel; each of its edits stores the main panel's selection
  // first.
  void Show(std::unique_ptr<AbstractPropertyContent> content);
  // The editor of a tempo, time-signature, key or dynamics mark; null for another type.
  std::unique_ptr<AbstractPropertyContent> CreateMarkContent(const juce::ValueTree& mark, int index,
                                                             juce::Range<int> recommendedTempo);

  DWSingerWrapper& wrapper_;
  MainPanel& main_panel_;
  LyricEditorComponent& lyric_editor_;
  ObjectPropertyPanel& property_panel_;
};
