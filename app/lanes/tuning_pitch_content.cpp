/*
 * Builds and lays out the tuning dialog's controls and reports the choice through two callbacks.
 * The constructor takes a pitch in Hz, not the stored shift, so a caller holding a shift converts
 * with PitchOfShift first and turns the chosen pitch back with ShiftOfPitch. The callbacks may be
 * left empty; the buttons then only close the dialog.
 */
#include "app/lanes/tuning_pitch_content.h"

#include <algorithm>
#include <cmath>

#include "app/lanes/slider_centre_mark.h"

void TuningPitchContent::TuningPitchSlider::paint(juce::Graphics& g) {
  FillSliderCentreMark(g, *this);
  juce::Slider::paint(g);
}

TuningPitchContent::TuningPitchContent(double pitch) : caption_("Label") {
  caption_.setText(juce::translate("Tuning Pitch") + " (" + juce::String(LOWEST_PITCH, 1) + "Hz - " +
                       juce::String(HIGHEST_PITCH, 1) + "Hz)",
                   juce::dontSendNotification);

  slider_.setSliderStyle(juce::Slider::LinearHorizontal);
  slider_.setTextBoxStyle(juce::Slider::TextBoxAbove, false, slider_.getTextBoxWidth(), slider_.getTextBoxHeight());
  // 440 is the midpoint of the range; moving one limit alone would take it off the centre mark.
  // The range is set before the value because setValue constrains to it.
  slider_.setRange(LOWEST_PITCH, HIGHEST_PITCH, 0.1);
  slider_.setNumDecimalPlacesToDisplay(1);
  slider_.setTextValueSuffix("Hz");
  slider_.setDoubleClickReturnValue(true, NEUTRAL_PITCH, juce::ModifierKeys::altModifier);
  slider_.setValue(pitch, juce::dontSendNotification);

  change_button_.setButtonText(juce::translate("Change"));
  cancel_button_.setButtonText(juce::translate("Cancel"));
  // The callback runs while the dialog is still open, before its modal state ends.
  change_button_.onClick = [this] {
    if (on_change_) on_change_(slider_.getValue());
    Close(1);
  };
  cancel_button_.onClick = [this] {
    if (on_cancel_) on_cancel_();
    Close(0);
  };

  for (juce::Component* child :
       std::initializer_list<juce::Component*>{&caption_, &slider_, &change_button_, &cancel_button_})
    addAndMakeVisible(child);
  // Comes last because it triggers resized(), which places the children.
  setSize(270, 130);
}

double TuningPitchContent::PitchOfShift(double shift) {
  // For example, a shift of 0.01 gives 444.422, then 4444 tenths, shown as 444.4.
  return std::round(NEUTRAL_PITCH * std::exp(shift) * 10.0) / 10.0;
}

double TuningPitchContent::ShiftOfPitch(double pitch) { return std::log(pitch / NEUTRAL_PITCH); }

void TuningPitchContent::Close(int result) {
  if (juce::DialogWindow* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->exitModalState(result);
}

void TuningPitchContent::resized() {
  const int width = getWidth();
  const int w = std::max(width - 10, 0);
  const int h = std::max(getHeight() - 10, 0);
  const int caption_height = std::min(h, 20);
  caption_.setBounds(5, 5, w, caption_height);
  const int gap = std::min(h - caption_height, 5);
  const int slider_height = std::min(h - caption_height - gap, 50);
  slider_.setBounds(10, caption_height + gap + 5, std::max(width - 10, 10) - 10, slider_height);
  // The buttons stay 30 high even when less room is left, and are then centred over that room. At
  // 270 by 130 the room is 30, y is 95 and the buttons start at x = 50 and 140.
  const int button_room = std::min(h - caption_height - gap - slider_height, 30);
  const int y = h - button_room - (30 - button_room) / 2 + 5;
  const int x = (w - 170) / 2 + 5;
  change_button_.setBounds(x, y, 80, 30);
  cancel_button_.setBounds(x + 90, y, 80, 30);
}
