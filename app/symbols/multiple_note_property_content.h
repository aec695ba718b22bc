#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/tri_state_toggle_button.h"
#include "app/services/special_symbol_information.h"
#include "app/symbols/abstract_property_content.h"
#include "app/wrapper/dw_singer_wrapper.h"

// The editor of several notes at once. A row whose value differs among the notes shows empty or mixed; any
// change recomputes every note from all the controls and hands them to DWSingerWrapper::ChangeNotes in one call.
// No notes or no indices give an empty 0 x 0 editor.
class MultipleNotePropertyContent : public AbstractPropertyContent {
 public:
  MultipleNotePropertyContent(DWSingerWrapper& wrapper, const std::vector<juce::ValueTree>& notes,
                              const std::vector<int>& indices,
                              const std::vector<SpecialSymbolInformation>& specialSymbols);
  ~MultipleNotePropertyContent() override;

  // 0 when no note has the property, 1 when every note has it, 2 when some have it.
  static int TriState(const std::vector<juce::ValueTree>& notes, const juce::Identifier& property);

  const std::vector<juce::ValueTree>& GetNotes() const { return notes_; }
  juce::ComboBox& GetPitch() { return pitch_; }
  juce::TextEditor& GetLyric() { return lyric_; }
  juce::TextEditor& GetPhoneme() { return phoneme_; }
  TriStateToggleButton& GetAttribute(int i) { return attribute_toggles_[static_cast<size_t>(i)]; }
  int GetNumExpressions() const { return static_cast<int>(expression_toggles_.size()); }
  TriStateToggleButton& GetExpression(int i) { return *expression_toggles_[static_cast<size_t>(i)]; }
  const juce::Identifier& GetExpressionId(int i) const { return expression_ids_[static_cast<size_t>(i)]; }

  void lookAndFeelChanged() override;
  void resized() override;

  void Change();

 private:
  // The lyric with its phoneme part for one note, after the lyric or the phoneme was entered.
  juce::String EnteredLyric(const juce::ValueTree& note, bool lyricChanged, bool phonemeChanged) const;

  DWSingerWrapper& wrapper_;
  std::vector<juce::ValueTree> notes_;
  std::vector<int> indices_;
  std::vector<SpecialSymbolInformation> special_symbols_;
  std::array<juce::Label, 6> row_labels_;
  juce::ComboBox pitch_;
  juce::TextEditor lyric_;
  juce::TextEditor phoneme_;
  juce::String shown_lyric_;
  juce::String shown_phoneme_;
  std::array<TriStateToggleButton, 5> attribute_toggles_;
  std::vector<std::unique_ptr<TriStateToggleButton>> expression_toggles_;
  std::vector<juce::Identifier> expression_ids_;
};
