#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/wrapper/singer_constants.h"

// The batch lyric entry panel: the user types a whole lyric text, chooses whether it is cut at spaces or per
// character (syllable), and "Update" hands the owner one lyric per note. Message thread only.
class LyricEditorComponent : public juce::Component, public juce::Button::Listener {
 public:
  // The lyric text box: modal while focused, so that a click elsewhere leaves it.
  class CustomTextEditor : public juce::TextEditor {
   public:
    void focusGained(FocusChangeType cause) override;
    void lookAndFeelChanged() override;
    void inputAttemptWhenModal() override;
  };

  LyricEditorComponent(int maximumNotes, SingerConstants::VoiceLanguageID language);
  ~LyricEditorComponent() override;

  // Stores the language, sets the text font and the per-syllable button's text for it.
  void ChangeVoiceLanguage(SingerConstants::VoiceLanguageID id);
  // Sets the buttons' translated texts.
  void UpdateLookAndFeels();
  // The text cut into lyrics by the chosen mode and the voice language, at most the maximum-notes count.
  juce::StringArray GetNewText() const;

  void SetMaximumNotes(int count);
  int GetMaximumNotes() const { return maximum_notes_; }
  void SetFromSelected(bool fromSelected);
  // The message above the text box.
  juce::String GetMessage() const;

  CustomTextEditor& GetTextEditor() { return text_editor_; }
  juce::ToggleButton& GetSpaceButton() { return space_button_; }
  juce::ToggleButton& GetPerSyllableButton() { return per_syllable_button_; }
  juce::TextButton& GetUpdateButton() { return update_button_; }

  void visibilityChanged() override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void buttonClicked(juce::Button* button) override;

  // Receives the lyric list on "Update".
  std::function<void(const juce::StringArray&)> callback_;

 private:
  // Loads the English syllable separator and cuts each word into syllables, the later ones after a "-"; nothing
  // when the separator cannot load.
  juce::StringArray CutEnglish(const juce::String& text) const;
  juce::String PerSyllableText() const;
  // Drops the lyrics past the maximum-notes count.
  juce::StringArray Limited(juce::StringArray lyrics) const;

  int maximum_notes_;
  CustomTextEditor text_editor_;
  bool from_selected_ = false;
  SingerConstants::VoiceLanguageID voice_language_;
  juce::ToggleButton space_button_;
  juce::ToggleButton per_syllable_button_;
  juce::TextButton update_button_;
};
