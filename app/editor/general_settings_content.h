#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The general settings page of a preference window: display language, colour theme, crash reports, automatic
// scrolling and the mouse wheel's directions. Each control shows one per-user setting and writes it as soon as
// the user changes it; a change the running program must show is followed by SendLookAndFeelChange, which the
// window's owner defines. Message thread only.
class GeneralSettingsContent : public juce::Component, public juce::ComboBox::Listener {
 public:
  // Rows of the layout, each ROW_HEIGHT high, from the top of the page.
  static constexpr int ROW_HEIGHT = 22;
  static constexpr int LANGUAGE_Y = 15, THEME_Y = 45, CRASH_REPORT_Y = 75, RESTART_NOTE_Y = 97, AUTO_SCROLL_Y = 157,
                       SCROLL_MODE_Y = 187, WHEEL_HEADING_Y = 217, FIRST_WHEEL_Y = 247, WHEEL_STEP = 30;

  GeneralSettingsContent();
  ~GeneralSettingsContent() override;
  GeneralSettingsContent(const GeneralSettingsContent&) = delete;
  GeneralSettingsContent& operator=(const GeneralSettingsContent&) = delete;

  // Refills the label texts and the three boxes from the settings. Each box's selection reaches
  // comboBoxChanged asynchronously, which writes nothing for a stored value, except that a display language
  // other than "ja", "en" and "zh" becomes "en".
  void UpdateItems();
  // Each refills its box and selects the stored value: the display language (English when it is none of the
  // three), the colour theme, the scroll mode.
  void CreateInterfaceLangComboBoxItem();
  void CreateColorModeComboBoxItem();
  void CreateAutoScrollModeComboBoxItem();

  void comboBoxChanged(juce::ComboBox* box) override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void lookAndFeelChanged() override;

  // The label attached to the left of a control.
  juce::Label& LabelOf(juce::Component& control);

  juce::ComboBox language_box;
  juce::ComboBox theme_box;
  juce::ToggleButton crash_report_toggle;
  juce::Label restart_note;
  juce::ToggleButton auto_scroll_toggle;
  juce::ComboBox scroll_mode_box;
  // Reverse the horizontal scroll, the horizontal zoom and the vertical zoom, in the stored order.
  juce::ToggleButton wheel_toggles[3];

 protected:
  // Tells the program that a setting it shows changed: `alsoWindow` for the language, the theme and the wheel,
  // which the window holding this page shows too; not for the scroll settings, which only the editors use.
  virtual void SendLookAndFeelChange(bool alsoWindow) = 0;

 private:
  void WriteWheelDirections();

  juce::Label language_label_, theme_label_, crash_report_label_, auto_scroll_label_, scroll_mode_label_;
  juce::Label wheel_labels_[3];
};
