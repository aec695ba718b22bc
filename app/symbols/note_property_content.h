#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/special_symbol_information.h"
#include "app/symbols/abstract_property_content.h"
#include "app/wrapper/dw_singer_wrapper.h"

// The editor of one note: pitch, lyric, phoneme, the five attributes and the singing expressions the voice
// offers (or the note carries). Every edit changes a private copy of the note and hands it to
// DWSingerWrapper::ChangeNotes. An invalid note or a negative index gives an empty 0 x 0 editor.
class NotePropertyContent : public AbstractPropertyContent,
                            public juce::ComboBox::Listener,
                            public juce::TextEditor::Listener,
                            public juce::Button::Listener {
 public:
  NotePropertyContent(DWSingerWrapper& wrapper, const juce::ValueTree& note, int index,
                      const std::vector<SpecialSymbolInformation>& specialSymbols);
  ~NotePropertyContent() override;

  const juce::ValueTree& GetNote() const { return note_; }
  juce::ComboBox& GetPitch() { return pitch_; }
  juce::TextEditor& GetLyric() { return lyric_; }
  juce::TextEditor& GetPhoneme() { return phoneme_; }
  juce::ToggleButton& GetAttribute(int i) { return attribute_toggles_[static_cast<size_t>(i)]; }
  int GetNumExpressions() const { return static_cast<int>(expression_toggles_.size()); }
  juce::ToggleButton& GetExpression(int i) { return *expression_toggles_[static_cast<size_t>(i)]; }
  const juce::Identifier& GetExpressionId(int i) const { return expression_ids_[static_cast<size_t>(i)]; }
  juce::Label& GetRowLabel(int i) { return row_labels_[static_cast<size_t>(i)]; }

  void lookAndFeelChanged() override;
  void resized() override;
  void comboBoxChanged(juce::ComboBox* box) override;
  void textEditorFocusLost(juce::TextEditor& editor) override;
  void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
  void buttonClicked(juce::Button* button) override;

  void ChangeLyricOrPhoneme(juce::TextEditor& editor);
  void Change();

 private:
  DWSingerWrapper& wrapper_;
  juce::ValueTree note_;
  int index_;
  std::vector<SpecialSymbolInformation> special_symbols_;
  std::array<juce::Label, 6> row_labels_;
  juce::ComboBox pitch_;
  juce::TextEditor lyric_;
  juce::TextEditor phoneme_;
  std::array<juce::ToggleButton, 5> attribute_toggles_;
  std::vector<std::unique_ptr<juce::ToggleButton>> expression_toggles_;
  std::vector<juce::Identifier> expression_ids_;
};
