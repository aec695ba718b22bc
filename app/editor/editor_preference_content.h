#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The controls of the editor's display settings. Each shows one setting and writes it as soon as the user
// changes it; every write is followed by a look-and-feel change sent to all top-level windows, on which the
// editors read their settings again. Message thread only.
class EditorViewedContent : public juce::Component, public juce::ComboBox::Listener {
 public:
  EditorViewedContent();
  ~EditorViewedContent() override;

  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void comboBoxChanged(juce::ComboBox* box) override;

  juce::ComboBox numeral_display_box, middle_c_box, key_tone_box;
  juce::ToggleButton play_sound_toggle, click_entry_toggle, key_signature_toggle;
  juce::TextEditor initial_lyric_editor;
  juce::ToggleButton timing_line_toggle, line_display_toggle;
  juce::ComboBox score_screen_box, adjust_screen_box;

  // The label attached to a control.
  juce::Label& LabelOf(juce::Component& control);

 protected:
  // Tells every top-level window that the look and feel changed.
  virtual void BroadcastLookAndFeelChange();

 private:
  void FillNumeralDisplayBox();
  void FillKeyToneBox();
  void FillScoreScreenBox();
  void FillAdjustScreenBox();
  void SetLabelTexts();

  juce::Label numeral_display_label_, middle_c_label_, key_tone_label_, play_sound_label_, click_entry_label_,
      key_signature_label_, initial_lyric_label_, timing_line_label_, line_display_label_, score_screen_label_,
      adjust_screen_label_;
};

// The "Editor" page of the preferences window: a viewport over the editor's settings.
class EditorPreferenceContent : public juce::Viewport {
 public:
  EditorPreferenceContent();
};

// Sends a look-and-feel change to every top-level window on the desktop.
void SendLookAndFeelChangeToTopLevelWindows();
