/*
 * Asks for a number of measures in a small dialog. Confirm and cancel first run the matching
 * callback, if set, and then end the modal state of the enclosing dialog window. The modal result
 * is the chosen number, or 0 for cancel.
 */
#include "app/symbols/edit_measures_settings_component.h"

namespace {

constexpr int kDialogBackgroundColourId = 15;

}  // namespace

EditMeasuresSettingsComponent::EditMeasuresSettingsComponent(const juce::String& confirmText)
    : measureLabel("MeasureLabel", juce::translate("Number of Measures: ")),
      confirmButton(confirmText),
      cancelButton(juce::translate("Cancel")) {
  measureLabel.setJustificationType(juce::Justification::centredLeft);
  measureLabel.attachToComponent(&measureSlider, true);
  addAndMakeVisible(measureLabel);

  measureSlider.setSliderStyle(juce::Slider::IncDecButtons);
  measureSlider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 100, 30);
  measureSlider.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Vertical);
  // Whole steps from 1 to 999: a confirmed number is never 0, which leaves 0 free to mean cancel.
  measureSlider.setRange(1.0, 999.0, 1.0);
  measureSlider.setNumDecimalPlacesToDisplay(0);
  measureSlider.setValue(1.0, juce::dontSendNotification);
  addAndMakeVisible(measureSlider);

  confirmButton.onClick = [this] {
    // Read before the callback runs, so callback and modal result get the same number.
    const int n = static_cast<int>(measureSlider.getValue());
    if (onConfirm) onConfirm(n);
    Finish(n);
  };
  addAndMakeVisible(confirmButton);
  cancelButton.onClick = [this] {
    if (onCancel) onCancel();
    Finish(0);
  };
  addAndMakeVisible(cancelButton);
  setSize(300, 120);
}

void EditMeasuresSettingsComponent::InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options,
                                                            const juce::String& title, juce::Component* content,
                                                            juce::Component* centreAround) {
  // The options take ownership of `content`, so the caller must not delete it.
  options.content.setOwned(content);
  options.dialogTitle = title;
  options.dialogBackgroundColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour(kDialogBackgroundColourId);
  options.componentToCentreAround = centreAround;
  options.escapeKeyTriggersCloseButton = false;
  options.useNativeTitleBar = false;
  options.resizable = false;
}

void EditMeasuresSettingsComponent::paint(juce::Graphics&) {}

void EditMeasuresSettingsComponent::resized() {
  const int w = getWidth();
  const int h = getHeight();
  // At 300 by 120 the slider spans x 155 to 285, with the attached label to its left. The buttons
  // start at x 110 and 205, y 75, which leaves 15 pixels between them and at the right and bottom
  // edges.
  measureSlider.setBounds(155, 15, std::max(0, w - 170), 30);
  confirmButton.setBounds(w - 190, h - 45, 80, 30);
  cancelButton.setBounds(w - 95, h - 45, 80, 30);
}

void EditMeasuresSettingsComponent::Finish(int result) {
  // Outside a DialogWindow there is no modal state to end, and just the callbacks take effect.
  if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->exitModalState(result);
}
